// Profile strings: one key of one section of an INI file, written the way the system's profile
// writer does it, keeping every other line of the file as it stands.
#ifndef QUILLORNE_INSTALLER_PROFILE_STRINGS_H
#define QUILLORNE_INSTALLER_PROFILE_STRINGS_H

// Sets key=value in [section] of the file at path (a system path). Section and key names match
// without regard to case. A missing key is added at the end of its section, a missing section at
// the end of the file, a missing file is created. The file is written to a temporary file beside
// it and then renamed over it, so a failure never leaves it half-written. 1 on success.
int Write_Profile_String(const char* section, const char* key, const char* value, const char* path);

// Reads the value of key in [section] into out (empty when absent). 1 when the key was found.
int Read_Profile_String(const char* section, const char* key, const char* path, char* out, int size);

#endif
