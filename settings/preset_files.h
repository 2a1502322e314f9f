// Preset files: one settings record per file, the default preset of the data folder, the
// full-screen resolution table and the preset count.
#ifndef QUILLORNE_SETTINGS_PRESET_FILES_H
#define QUILLORNE_SETTINGS_PRESET_FILES_H

#include <cstddef>

#define RESOLUTION_COUNT 20

// Writes the whole record to path (through a temporary file, so a failed write leaves the old
// file as it was). 1, or 0 (after a report unless the path is empty).
int Save_Plasma_Settings_To_File(const char* path);
// Reads the whole record from path without applying it. A missing file answers 0 silently, a
// short file is reported; on failure the record is left as it was.
int Load_Plamsa_Settings(const char* path);
// Reads the record and applies it. 1, or 0 after a report.
int Read_Plasma_Settings_From_File(const char* path);
// Reads and applies the default preset of the data folder. 0 silently when it is missing.
int Load_Default_Plasma();
// Reads the default preset into the record (not applied) and decodes its resolution.
int Grab_Preferred_Plasma_Screen_Dimensions(int* width, int* height, int* bpp);
// The part of a preset name that the caption shows: for a path (its last backslash at index 2
// or later), the file name up to the first "." after its first character; otherwise the whole
// name. Points base at it and answers its length; from_path (may be null) tells which.
size_t Preset_Shown_Name(const char* name, const char** base, int* from_path);
// 1 when Save may write path: the caption shows that file's name (shown_name is the caption's
// name part). 0 when the caption shows some other name, as after a random preset or the
// defaults: Save then asks for a file, so that no preset is written over with another's
// settings.
int Save_Target_Is_Shown(const char* path, const char* shown_name);
// Index 0..19 into the resolution table; any other index is reported and leaves the outputs.
int Decode_Resolution(int index, int* width, int* height, int* bpp);
// Counts the directory entries matching pattern; 0 (and count 0) when none matches.
int Count_Files_In_Folder(const char* pattern, int* count);

#endif
