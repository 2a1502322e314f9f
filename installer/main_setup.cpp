// The installer program: started in the installation medium's top directory.
#include "installer/installer.h"

int main() { return Installer_WinMain(); }
