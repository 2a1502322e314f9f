// The installer program. Its steps come with the installer work; until then it does nothing
// and reports success.
int main() { return 0; }
