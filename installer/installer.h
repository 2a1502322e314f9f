// The installer: copies the saver and its data from the installation medium (the current
// directory) into the Windows directory, registers the saver and opens its configuration.
#ifndef QUILLORNE_INSTALLER_INSTALLER_H
#define QUILLORNE_INSTALLER_INSTALLER_H

// The whole installation. Exit code: 0 after a successful installation, a cancelled dialog or
// an unsupported system; 1 after a failed step (reported in an error box and then the box
// "An error occurred attempting to install Quillorne").
int Installer_WinMain();

// GetShortPathName of this platform: there are no 8.3 names here, so the short form of a path
// is its full form, given as the platform path that a reader of "system.ini" can open.
int Get_Short_Path_Name(const char* path, char* out, int size);

#endif
