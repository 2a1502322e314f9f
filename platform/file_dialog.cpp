// The open and save dialogs: a modal Dear ImGui window over the picture that lists the folder's
// files through the chosen filter, with a name field, OK and Cancel, and the questions before
// replacing or creating a file. The scripted driver can answer instead of the user.
#include "platform/file_dialog.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ddraw.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/sdl_internal.h"
#include "platform/system.h"
#include "platform/ui_layer.h"

#define QUESTION_NONE 0
#define QUESTION_REPLACE 1
#define QUESTION_CREATE 2
#define QUESTION_NOT_FOUND 3

struct Dialog_Entry {
    std::string name;
    int folder;
};

static int Showing = 0;
static Win_File_Dialog_Record* Record = nullptr;
static int Saving = 0;
static int Done = 0;
static int Result = 0;
static int First_Frame = 0;
static std::string Folder;
static char Name_Field[MAX_PATH_LENGTH];
static std::vector<Dialog_Entry> Entries;
static int Filter_Choice = 0;  // 0-based
static int Question = QUESTION_NONE;
static char Question_Text[1200];
static char Pending_Path[1024];
// The list as last drawn ("..", folders, then files), the row the arrows put the highlight on,
// and whether the next frame scrolls the highlighted row into view.
static std::vector<Dialog_Entry> Shown;
static int Highlight = -1;
static int Scroll_To_Highlight = 0;
// The "Files of type" drop-down was open in the last frame: Esc and the arrows are its own.
static int Combo_Was_Open = 0;
// The name field was changed from outside while it had the keyboard: it shows the new name.
static int Name_Changed = 0;

int File_Dialog_Showing() { return Showing; }

int File_Dialog_Full_Path(const char* folder, const char* name, const char* default_ext, char* out, unsigned size) {
    if (!name || !name[0] || !out || size == 0) return 0;
    std::string path;
    if (name[0] == '/' || !folder || !folder[0]) {
        path = name;
    } else {
        path = folder;
        char last = path.back();
        if (last != '\\' && last != '/') path += '\\';
        path += name;
    }
    size_t cut = path.find_last_of("\\/");
    std::string base = cut == std::string::npos ? path : path.substr(cut + 1);
    if (base.empty()) return 0;
    if (base.find('.') == std::string::npos && default_ext && default_ext[0] && strcmp(default_ext, "*") != 0) {
        path += '.';
        path += default_ext;
    }
    if (path.size() + 1 > size) return 0;
    memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

// The filter list as (text, pattern) pairs.
static std::vector<std::pair<std::string, std::string>> Filters(const Win_File_Dialog_Record* record) {
    std::vector<std::pair<std::string, std::string>> list;
    const char* p = record->filter;
    while (p && p[0]) {
        std::string text = p;
        p += text.size() + 1;
        if (!p[0]) break;
        std::string pattern = p;
        p += pattern.size() + 1;
        list.push_back({text, pattern});
    }
    if (list.empty()) list.push_back({"All Files (*.*)", "*.*"});
    return list;
}

static int Matches_Patterns(const std::string& patterns, const char* name) {
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string one = patterns.substr(start, end - start);
        // "*.*" also matches names without a dot, as the system's dialogs do.
        if (one == "*.*" || Sys_Match_Pattern(one.c_str(), name)) return 1;
        start = end + 1;
    }
    return 0;
}

static void List_Folder() {
    Entries.clear();
    Highlight = -1;
    Scroll_To_Highlight = 1;
    std::string pattern = Folder;
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
    pattern += "*";
    std::vector<std::pair<std::string, std::string>> filters = Filters(Record);
    const std::string& wanted = filters[(size_t)Filter_Choice < filters.size() ? Filter_Choice : 0].second;
    Sys_Find_Data data;
    Sys_Find_Handle handle = Sys_Find_First_File(pattern.c_str(), &data);
    if (!handle) return;
    std::vector<Dialog_Entry> files;
    do {
        if (data.attributes & SYS_ATTRIBUTE_DIRECTORY) Entries.push_back({data.name, 1});
        else if (Matches_Patterns(wanted, data.name)) files.push_back({data.name, 0});
    } while (Sys_Find_Next_File(handle, &data));
    Sys_Find_Close(handle);
    Entries.insert(Entries.end(), files.begin(), files.end());
}

static int File_Exists_At(const char* path) {
    unsigned attributes = Sys_Get_File_Attributes(path);
    return attributes != SYS_INVALID_ATTRIBUTES && !(attributes & SYS_ATTRIBUTE_DIRECTORY);
}

// Fills the record with the chosen path; 0 when it does not fit its buffers.
static int Fill_Record(Win_File_Dialog_Record* record, const char* path) {
    size_t length = strlen(path);
    if (length + 1 > record->max_file) return 0;
    memcpy(record->file, path, length + 1);
    if (record->file_title && record->max_file_title > 0) {
        const char* base = path;
        for (const char* p = path; *p; p++)
            if (*p == '\\' || *p == '/') base = p + 1;
        snprintf(record->file_title, record->max_file_title, "%s", base);
    }
    return 1;
}

static const char* Base_Of(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; p++)
        if (*p == '\\' || *p == '/') base = p + 1;
    return base;
}

// The question to ask before taking a path, or QUESTION_NONE.
static int Question_For(const char* path) {
    int exists = File_Exists_At(path);
    if (Saving && exists && (Record->flags & OFN_OVERWRITEPROMPT)) {
        snprintf(Question_Text, sizeof Question_Text, "%s already exists.\nDo you want to replace it?", Base_Of(path));
        return QUESTION_REPLACE;
    }
    if (!Saving && !exists && (Record->flags & OFN_CREATEPROMPT)) {
        snprintf(Question_Text, sizeof Question_Text, "%s\nThis file does not exist.\nDo you want to create it?",
                 Base_Of(path));
        return QUESTION_CREATE;
    }
    if (!Saving && !exists && (Record->flags & OFN_FILEMUSTEXIST)) {
        snprintf(Question_Text, sizeof Question_Text, "%s\nFile not found.\nPlease verify the correct file name was given.",
                 Base_Of(path));
        return QUESTION_NOT_FOUND;
    }
    return QUESTION_NONE;
}

static const char* Dialog_Title() {
    if (Record->title && Record->title[0]) return Record->title;
    return Saving ? "Save As" : "Open";
}

// The scripted answer: 1 chosen, 0 cancelled, -1 when the script has nothing to say.
static int Run_Scripted() {
    char action[1100];
    std::string name;
    int have_name = 0;
    if (Script_Peek_Action(action, sizeof action)) {
        if (strcmp(action, "cancel") == 0) {
            Script_Drop_Action();
            return 0;
        }
        if (strncmp(action, "file:", 5) == 0) {
            Script_Drop_Action();
            name = action + 5;
            have_name = 1;
        }
    }
    if (!have_name) {
        if (!Script_Accept_All()) return -1;
        name = Name_Field;  // the default button takes the name already in the field
        if (name.empty()) return 0;
    }
    if (!File_Dialog_Full_Path(Folder.c_str(), name.c_str(), Record->default_ext, Pending_Path, sizeof Pending_Path))
        return 0;
    int question = Question_For(Pending_Path);
    if (question == QUESTION_NOT_FOUND) return 0;
    if (question != QUESTION_NONE) {
        int answer = Script_Answer_Box(Question_Text, Dialog_Title(), MB_YESNO | MB_ICONQUESTION);
        if (answer == IDNO) return 0;
    }
    return Fill_Record(Record, Pending_Path);
}

static void Try_Accept() {
    char name[MAX_PATH_LENGTH];
    snprintf(name, sizeof name, "%s", Name_Field);
    if (!name[0]) return;
    if (!File_Dialog_Full_Path(Folder.c_str(), name, Record->default_ext, Pending_Path, sizeof Pending_Path)) return;
    unsigned attributes = Sys_Get_File_Attributes(Pending_Path);
    if (attributes != SYS_INVALID_ATTRIBUTES && (attributes & SYS_ATTRIBUTE_DIRECTORY)) {
        // A folder name opens the folder.
        Folder = Pending_Path;
        Folder += '\\';
        Name_Field[0] = 0;
        List_Folder();
        return;
    }
    Question = Question_For(Pending_Path);
    if (Question == QUESTION_NONE) {
        Result = Fill_Record(Record, Pending_Path);
        Done = 1;
    }
}

// The highlighted row of the list: the one the arrows moved to while the name field still holds
// its name, else the file named in the field; -1 for none.
static int Highlight_Row() {
    if (Highlight >= 0 && Highlight < (int)Shown.size() && Shown[(size_t)Highlight].name == Name_Field) return Highlight;
    for (size_t i = 0; i < Shown.size(); i++)
        if (!Shown[i].folder && Shown[i].name == Name_Field) return (int)i;
    return -1;
}

// Moves the highlight by step rows (kept within the list) and puts that entry's name into the
// name field, as the arrow keys do; 1 when it moved.
static int File_Dialog_Move_Highlight(int step) {
    if (Shown.empty() || !Showing || Question != QUESTION_NONE || Combo_Was_Open) return 0;
    int from = Highlight_Row();
    int next = from < 0 ? 0 : from + step;
    if (next < 0) next = 0;
    if (next >= (int)Shown.size()) next = (int)Shown.size() - 1;
    Highlight = next;
    snprintf(Name_Field, sizeof Name_Field, "%s", Shown[(size_t)next].name.c_str());
    Scroll_To_Highlight = 1;
    Name_Changed = 1;
    return 1;
}

static void Open_Entry(const Dialog_Entry& entry) {
    if (entry.folder) {
        if (entry.name == Name_Field) Name_Field[0] = 0;
        if (entry.name == "..") {
            std::string f = Folder;
            while (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
            size_t cut = f.find_last_of("\\/");
            if (cut != std::string::npos) Folder = f.substr(0, cut + 1);
        } else {
            Folder += entry.name;
            Folder += '\\';
        }
        List_Folder();
        return;
    }
    snprintf(Name_Field, sizeof Name_Field, "%s", entry.name.c_str());
    Try_Accept();
}

void File_Dialog_Draw() {
    if (!Showing || !Record) return;
    const char* title = Dialog_Title();
    char id[300];
    snprintf(id, sizeof id, "%s##file_dialog", title);
    if (First_Frame) {
        ImGui::OpenPopup(id);
        First_Frame = 0;
    }
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    float width = io.DisplaySize.x - 20.0f < 460.0f ? io.DisplaySize.x - 20.0f : 460.0f;
    ImGui::SetNextWindowSize(ImVec2(width, 0.0f), ImGuiCond_Always);
    if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove)) {
        // Closed from inside ImGui (for example by Esc): that is Cancel.
        Done = 1;
        Result = 0;
        return;
    }
    if (Question != QUESTION_NONE) {
        ImGui::TextUnformatted(Question_Text);
        ImGui::Spacing();
        if (Question == QUESTION_NOT_FOUND) {
            if (ImGui::Button("OK", ImVec2(80, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))
                Question = QUESTION_NONE;
        } else {
            int yes = ImGui::Button("Yes", ImVec2(80, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter));
            ImGui::SameLine();
            int no = ImGui::Button("No", ImVec2(80, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
            if (yes) {
                Question = QUESTION_NONE;
                Result = Fill_Record(Record, Pending_Path);
                Done = 1;
            } else if (no) {
                Question = QUESTION_NONE;
            }
        }
        if (Done) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    char shown_folder[4096];
    if (!Sys_Resolve_Path(Folder.c_str(), shown_folder, sizeof shown_folder))
        snprintf(shown_folder, sizeof shown_folder, "%s", Folder.c_str());
    ImGui::Text("Look in: %s", shown_folder);
    int chosen = -1, opened = -1;
    if (ImGui::BeginListBox("##files", ImVec2(-FLT_MIN, 8 * ImGui::GetTextLineHeightWithSpacing()))) {
        int has_parent = Folder.find_first_of("\\/") != Folder.find_last_of("\\/");
        Shown.clear();
        if (has_parent) Shown.push_back({"..", 1});
        Shown.insert(Shown.end(), Entries.begin(), Entries.end());
        std::vector<Dialog_Entry> shown = Shown;  // opening a folder below lists another
        int highlight = Highlight_Row();
        for (size_t i = 0; i < shown.size(); i++) {
            char label[300];
            snprintf(label, sizeof label, shown[i].folder ? "[%s]##%zu" : "%s##%zu", shown[i].name.c_str(), i);
            int selected = (int)i == highlight;
            if (ImGui::Selectable(label, selected != 0, ImGuiSelectableFlags_AllowDoubleClick)) {
                if (ImGui::IsMouseDoubleClicked(0)) opened = (int)i;
                else chosen = (int)i;
            }
            if (selected && Scroll_To_Highlight) ImGui::ScrollToItem(ImGuiScrollFlags_KeepVisibleEdgeY);
        }
        Scroll_To_Highlight = 0;
        if (opened >= 0) {
            Open_Entry(shown[(size_t)opened]);
        } else if (chosen >= 0 && !shown[(size_t)chosen].folder) {
            snprintf(Name_Field, sizeof Name_Field, "%s", shown[(size_t)chosen].name.c_str());
            Highlight = chosen;
        }
        ImGui::EndListBox();
    }
    ImGui::TextUnformatted("File name:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    // A field being edited keeps its own copy of the text: let go of it for one frame to show a
    // name the arrows chose, then give it the keyboard again.
    if (Name_Changed) ImGui::ClearActiveID();
    int enter = ImGui::InputText("##name", Name_Field, sizeof Name_Field, ImGuiInputTextFlags_EnterReturnsTrue);
    if (Name_Changed) ImGui::SetKeyboardFocusHere(-1);
    Name_Changed = 0;
    std::vector<std::pair<std::string, std::string>> filters = Filters(Record);
    ImGui::TextUnformatted("Files of type:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    int combo_open = ImGui::BeginCombo("##type", filters[(size_t)Filter_Choice < filters.size() ? Filter_Choice : 0].first.c_str());
    if (combo_open) {
        for (size_t i = 0; i < filters.size(); i++) {
            if (ImGui::Selectable(filters[i].first.c_str(), (int)i == Filter_Choice)) {
                Filter_Choice = (int)i;
                List_Folder();
            }
        }
        ImGui::EndCombo();
    }
    ImGui::Spacing();
    int ok = ImGui::Button(Saving ? "Save" : "Open", ImVec2(80, 0));
    ImGui::SameLine();
    // Esc with the drop-down open closes only the drop-down (the layer has closed it already).
    int escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) && !combo_open && !Combo_Was_Open;
    Combo_Was_Open = combo_open;
    int cancel = ImGui::Button("Cancel", ImVec2(80, 0)) || escape;
    if (cancel) {
        Done = 1;
        Result = 0;
    } else if ((ok || enter) && !Done && opened < 0) {
        // A folder the arrows moved to opens; anything else is a name to take.
        int highlight = Highlight_Row();
        if (highlight >= 0 && Shown[(size_t)highlight].folder) Open_Entry(Shown[(size_t)highlight]);
        else Try_Accept();
    }
    if (Done) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

// Up, Down, Page Up and Page Down move through the list (the name field has the keyboard);
// 1 when the key was taken so.
static int Arrow_Key(const SDL_Event* e) {
    if (e->type != SDL_KEYDOWN) return 0;
    int page = 7;  // a list of eight rows keeps one row of the last page in view
    switch (e->key.keysym.sym) {
    case SDLK_UP: return File_Dialog_Move_Highlight(-1);
    case SDLK_DOWN: return File_Dialog_Move_Highlight(1);
    case SDLK_PAGEUP: return File_Dialog_Move_Highlight(-page);
    case SDLK_PAGEDOWN: return File_Dialog_Move_Highlight(page);
    default: return 0;
    }
}

static int Run_Interactive() {
    SDL_Window* sdl = Win_Sdl_Window(Record->owner);
    if (!sdl || !Win_Has_Display()) {
        fprintf(stderr, "%s: no display to show the file dialog; cancelled\n", Dialog_Title());
        return 0;
    }
    Showing = 1;
    Done = 0;
    Result = 0;
    First_Frame = 1;
    Question = QUESTION_NONE;
    Combo_Was_Open = 0;
    Shown.clear();
    List_Folder();
    // Window events that arrive meanwhile are handed on once the dialog is closed; closing
    // the program's window cancels the dialog first.
    std::vector<SDL_Event> deferred;
    while (!Done) {
        SDL_Event e;
        int got = SDL_WaitEventTimeout(&e, 20);
        while (got) {
            if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
                Done = 1;
                Result = 0;
                deferred.push_back(e);
            } else if (!Arrow_Key(&e)) {
                Ui_Feed_Event(&e);
                if (e.type == SDL_WINDOWEVENT) deferred.push_back(e);
            }
            got = SDL_PollEvent(&e);
        }
        if (Done) break;
        // The owner may draw a frame of its picture under the dialog (see WM_ENTERIDLE).
        long presented = DDraw_Presentations();
        Win_Send_Message(Record->owner, WM_ENTERIDLE, MSGF_DIALOGBOX, 0);
        if (!Done && DDraw_Presentations() == presented) Ui_Present(Record->owner);
    }
    Showing = 0;
    Ui_Present(Record->owner);
    for (SDL_Event& e : deferred) SDL_PushEvent(&e);
    return Result;
}

static int Run_Dialog(Win_File_Dialog_Record* record, int saving) {
    if (!record || !record->file || record->max_file == 0 || Showing) return 0;
    Record = record;
    Saving = saving;
    if (record->initial_dir && record->initial_dir[0]) {
        Folder = record->initial_dir;
    } else {
        char windows[MAX_PATH_LENGTH];
        Folder = Sys_Get_Windows_Directory(windows, sizeof windows) ? windows : "/";
    }
    if (Folder.back() != '\\' && Folder.back() != '/') Folder += '\\';
    // The buffer keeps the last choice: start with its file name (a full path names its
    // folder too).
    record->file[record->max_file - 1] = 0;
    const char* start = record->file;
    const char* base = Base_Of(start);
    if (base != start) {
        std::string folder(start, (size_t)(base - start));
        unsigned attributes = Sys_Get_File_Attributes(folder.c_str());
        if (attributes != SYS_INVALID_ATTRIBUTES && (attributes & SYS_ATTRIBUTE_DIRECTORY)) Folder = folder;
    }
    snprintf(Name_Field, sizeof Name_Field, "%s", base);
    std::vector<std::pair<std::string, std::string>> filters = Filters(record);
    Filter_Choice = record->filter_index >= 1 && record->filter_index <= filters.size() ? (int)record->filter_index - 1 : 0;
    int result = Run_Scripted();
    if (result < 0) result = Run_Interactive();
    Record = nullptr;
    return result ? 1 : 0;
}

int Win_Get_Open_File_Name(Win_File_Dialog_Record* record) { return Run_Dialog(record, 0); }
int Win_Get_Save_File_Name(Win_File_Dialog_Record* record) { return Run_Dialog(record, 1); }
