// The shared file dialog: the record, its filter list and the open and save runs.
#include "shell/file_dialog.h"

#include <cstring>

#include "platform/files.h"

// Keeps one shared record for the open and save dialogs. Prepare_File_Dialog must run first, since
// it fills the filter, buffer sizes and start folder; each choose call then sets only the owner,
// buffers and flags.
Win_File_Dialog_Record Preset_File_Dialog;
// Label and pattern pairs, each ended by a NUL; the literal's own final NUL makes the double NUL
// that ends the list.
const char Preset_File_Filter[] =
    "Data Files (*.DAT)\0*.dat\0ASCII Files (*.ASC)\0*.asc\0Bitmap Files (*.BMP)\0*.bmp\0All Files (*.*)\0*.*\0";

int Prepare_File_Dialog(Win_Window owner, const char* initial_folder, int kind) {
    static const char* const extensions[] = {"dat", "asc", "bmp", "*"};
    memset(&Preset_File_Dialog, 0, sizeof Preset_File_Dialog);
    // The filter index counts from 1, so kind 2 picks the ASCII pair and extensions[1], "asc";
    // both lists must keep the same order.
    if (kind < 1 || kind > 4) kind = 4;
    Preset_File_Dialog.struct_size = (unsigned)sizeof Preset_File_Dialog;
    Preset_File_Dialog.owner = owner;
    Preset_File_Dialog.filter = Preset_File_Filter;
    Preset_File_Dialog.filter_index = (unsigned)kind;
    Preset_File_Dialog.default_ext = extensions[kind - 1];
    Preset_File_Dialog.max_file = MAX_PATH_LENGTH;
    Preset_File_Dialog.max_file_title = MAX_PATH_LENGTH;
    // Only the pointer is kept, so the caller's folder text must outlive later dialog runs.
    Preset_File_Dialog.initial_dir = initial_folder;
    return 1;
}

// Both buffers must hold MAX_PATH_LENGTH characters, the sizes set in the record.
int Choose_Open_File(Win_Window owner, char* file, char* title) {
    Preset_File_Dialog.owner = owner;
    Preset_File_Dialog.file = file;
    Preset_File_Dialog.file_title = title;
    Preset_File_Dialog.flags = OFN_HIDEREADONLY | OFN_CREATEPROMPT;
    return Win_Get_Open_File_Name(&Preset_File_Dialog);
}

int Choose_Save_File(Win_Window owner, char* file, char* title) {
    Preset_File_Dialog.owner = owner;
    Preset_File_Dialog.file = file;
    Preset_File_Dialog.file_title = title;
    // Assigned whole, so no flags from an earlier open run remain.
    Preset_File_Dialog.flags = OFN_OVERWRITEPROMPT;
    return Win_Get_Save_File_Name(&Preset_File_Dialog);
}
