// The UI layer on Dear ImGui: its own input feed (so that quick clicks and key taps that start
// and end between two frames are still seen) and its own small renderer over SDL_Renderer, so
// that a window that goes away takes nothing of ours with it.
#include "platform/ui_layer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/ddraw_internal.h"
#include "platform/dialog_internal.h"
#include "platform/menu.h"
#include "platform/picture_text.h"
#include "platform/sdl_internal.h"

static int Context_Ready = 0;
static SDL_Texture* Font_Texture = nullptr;
static SDL_Renderer* Font_Renderer = nullptr;
static Uint32 Font_Window_Id = 0;
static Uint32 Last_Frame_Ticks = 0;
static int Layer_Drawn = 0;
static int Menu_Popup_Open = 0;
static int In_Frame = 0;
static int Base_Unit_X = 0, Base_Unit_Y = 0;
static char Picture_Text[128] = "";
static int Picture_Text_Y = 0;
// The keyboard's hold on the menu bar. F10 or a tap of Alt arms the bar: a title is shown
// highlighted and nothing is open yet; a mnemonic letter, Enter or an arrow then opens a popup.
// Requests made by keys are carried out in the next frame, where the popups are drawn.
static int Armed_Title = -1;     // entry index of the highlighted title, -1 for none
static int Alt_Tapped = 0;       // Alt went down and no other key or button since
static int Open_Request = -1;    // entry index of a popup to open
static int Close_Request = 0;    // MENU_CLOSE_ALL or MENU_CLOSE_INNERMOST
static int Open_Title = -1;      // entry index of the open title
static int Innermost_First = -1; // first entry of the innermost open popup (last frame)
static int Innermost_Depth = -1;
#define MENU_CLOSE_ALL 1
#define MENU_CLOSE_INNERMOST 2
#define FRAME_TEXTURES_MAX 16
static SDL_Texture* Frame_Textures[FRAME_TEXTURES_MAX];
static int Frame_Texture_Count = 0;
static SDL_Renderer* Frame_Renderer = nullptr;

// A press and its release that both arrive between two frames: the release is held back for
// one frame so that the frame sees the button (or key) down.
static int Mouse_Pressed_Since_Frame[5];
static int Mouse_Release_Pending[5];
static int Key_Pressed_Since_Frame[512];
static int Key_Release_Pending[512];

static void Ensure_Context() {
    if (Context_Ready) return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    io.BackendPlatformName = "quillorne";
    io.BackendRendererName = "quillorne-sdl-renderer";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    static const char* font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    FILE* f = fopen(font_path, "rb");
    ImFont* font = nullptr;
    if (f) {
        fclose(f);
        font = io.Fonts->AddFontFromFileTTF(font_path, 15.0f);
    }
    if (!font) io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);

    io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
    io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = SDL_SCANCODE_PAGEUP;
    io.KeyMap[ImGuiKey_PageDown] = SDL_SCANCODE_PAGEDOWN;
    io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
    io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
    io.KeyMap[ImGuiKey_Insert] = SDL_SCANCODE_INSERT;
    io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = SDL_SCANCODE_SPACE;
    io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
    io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
    io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
    io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
    io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
    io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
    io.KeyMap[ImGuiKey_Y] = SDL_SCANCODE_Y;
    io.KeyMap[ImGuiKey_Z] = SDL_SCANCODE_Z;

    ImGuiStyle& style = ImGui::GetStyle();
    ImGui::StyleColorsDark(&style);
    // DELIBERATE: dialog panels are opaque and no dialog dims the picture.
    // Panels are opaque, and no box dims the picture behind it (dialogs show it live); a dialog
    // below another is dimmed by the dialogs' own drawing.
    style.Colors[ImGuiCol_WindowBg].w = 1.0f;
    style.Colors[ImGuiCol_PopupBg].w = 1.0f;
    style.Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(0.0f, 0.0f, 0.0f, 0.0f);
    style.WindowRounding = 0.0f;
    style.PopupRounding = 0.0f;
    Context_Ready = 1;
}

int Ui_Menu_Bar_Height() {
    Ensure_Context();
    ImGuiIO& io = ImGui::GetIO();
    float font_size = io.Fonts->Fonts.Size > 0 ? io.Fonts->Fonts[0]->FontSize : 13.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    // The bar of BeginMainMenuBar: the font's line plus the frame padding above and below.
    float offset = style.DisplaySafeAreaPadding.y - style.FramePadding.y;
    if (offset < 0.0f) offset = 0.0f;
    return (int)(offset + font_size + style.FramePadding.y * 2.0f);
}

int Ui_Menu_Open() { return Menu_Popup_Open; }

// The dialog font's base units: the average width of the letters and the line height.
void Ui_Dialog_Base_Units(int* x, int* y) {
    if (!Base_Unit_X) {
        Ensure_Context();
        ImGuiIO& io = ImGui::GetIO();
        ImFont* font = io.Fonts->Fonts.Size > 0 ? io.Fonts->Fonts[0] : nullptr;
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        float width = font ? font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, letters).x : 52.0f * 7.0f;
        Base_Unit_X = ((int)width + 26) / 52;
        Base_Unit_Y = font ? (int)(font->FontSize + 0.5f) + 1 : 16;
        if (Base_Unit_X < 4) Base_Unit_X = 4;
        if (Base_Unit_Y < 8) Base_Unit_Y = 8;
    }
    if (x) *x = Base_Unit_X;
    if (y) *y = Base_Unit_Y;
}

void* Ui_Frame_Texture(SDL_Surface* pixels) {
    if (!pixels || !Frame_Renderer || Frame_Texture_Count >= FRAME_TEXTURES_MAX) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(Frame_Renderer, pixels);
    if (!texture) return nullptr;
    Frame_Textures[Frame_Texture_Count++] = texture;
    return texture;
}

static void Free_Frame_Textures() {
    for (int i = 0; i < Frame_Texture_Count; i++) SDL_DestroyTexture(Frame_Textures[i]);
    Frame_Texture_Count = 0;
}

// ---- input ----

static Win_Window Event_Window(const SDL_Event* e) {
    Uint32 id = 0;
    switch (e->type) {
    case SDL_MOUSEMOTION: id = e->motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: id = e->button.windowID; break;
    case SDL_MOUSEWHEEL: id = e->wheel.windowID; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: id = e->key.windowID; break;
    case SDL_TEXTINPUT: id = e->text.windowID; break;
    default: return nullptr;
    }
    return Win_From_Sdl_Id(id);
}

void Ui_Feed_Event(const SDL_Event* e) {
    if (!e) return;
    Ensure_Context();
    ImGuiIO& io = ImGui::GetIO();
    switch (e->type) {
    case SDL_MOUSEMOTION: io.MousePos = ImVec2((float)e->motion.x, (float)e->motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int b = e->button.button == SDL_BUTTON_LEFT    ? 0
                : e->button.button == SDL_BUTTON_RIGHT ? 1
                : e->button.button == SDL_BUTTON_MIDDLE ? 2
                                                        : -1;
        io.MousePos = ImVec2((float)e->button.x, (float)e->button.y);
        if (b < 0) break;
        if (e->type == SDL_MOUSEBUTTONDOWN) {
            io.MouseDown[b] = true;
            Mouse_Pressed_Since_Frame[b] = 1;
            Mouse_Release_Pending[b] = 0;
        } else if (Mouse_Pressed_Since_Frame[b]) {
            Mouse_Release_Pending[b] = 1;
        } else {
            io.MouseDown[b] = false;
        }
        break;
    }
    case SDL_MOUSEWHEEL:
        if (e->wheel.y > 0) io.MouseWheel += 1.0f;
        if (e->wheel.y < 0) io.MouseWheel -= 1.0f;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int key = e->key.keysym.scancode;
        if (key < 0 || key >= 512) break;
        if (e->type == SDL_KEYDOWN) {
            io.KeysDown[key] = true;
            Key_Pressed_Since_Frame[key] = 1;
            Key_Release_Pending[key] = 0;
        } else if (Key_Pressed_Since_Frame[key]) {
            Key_Release_Pending[key] = 1;
        } else {
            io.KeysDown[key] = false;
        }
        break;
    }
    case SDL_TEXTINPUT: io.AddInputCharactersUTF8(e->text.text); break;
    case SDL_WINDOWEVENT:
        if (e->window.event == SDL_WINDOWEVENT_LEAVE) io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        break;
    default: break;
    }
}

// The title after (step 1) or before (step -1) the title at entry `from`, round the bar.
static int Title_Step(int from, int step) {
    int count = Menu_Entry_Count(), titles[MENU_MAX_ENTRIES], n = 0, at = -1;
    for (int i = 0; i < count; i++) {
        const Menu_Entry* e = Menu_Get_Entry(i);
        if (e->depth != 0 || e->kind != MENU_POPUP) continue;
        if (i == from) at = n;
        titles[n++] = i;
    }
    if (n == 0) return -1;
    if (at < 0) return step > 0 ? titles[0] : titles[n - 1];
    return titles[((at + step) % n + n) % n];
}

// A mnemonic of an open popup: its item is chosen, its sub-menu opened.
static void Take_Entry(Win_Window window, int index) {
    const Menu_Entry* e = Menu_Get_Entry(index);
    if (!e) return;
    if (e->kind == MENU_POPUP) {
        Open_Request = index;
    } else if (e->kind == MENU_ITEM && Menu_Is_Enabled(e->command) == 1) {
        Close_Request = MENU_CLOSE_ALL;
        Menu_Choose_Item(window, e->command);
    }
}

// The same key event for the Space bar.
static const SDL_Event* As_Space(const SDL_Event* e, SDL_Event* copy) {
    *copy = *e;
    copy->key.keysym.scancode = SDL_SCANCODE_SPACE;
    copy->key.keysym.sym = SDLK_SPACE;
    return copy;
}

// DELIBERATE: menus open from the keyboard (Alt+letter, Alt, F10); Esc closes the innermost popup only.
// The keys of a window with a menu bar; 1 when the menu took the key.
static int Menu_Key(Win_Window window, const SDL_Event* e) {
    SDL_Event copy;
    SDL_Keycode sym = e->key.keysym.sym;
    unsigned mod = e->key.keysym.mod;
    int alt_key = sym == SDLK_LALT || sym == SDLK_RALT;
    if (e->type == SDL_KEYUP) {
        // A tap of Alt alone arms the bar, or lets go of it (and of an open menu).
        if (alt_key && Alt_Tapped) {
            if (Menu_Popup_Open) Close_Request = MENU_CLOSE_ALL;
            else Armed_Title = Armed_Title >= 0 ? -1 : Title_Step(-1, 1);
        }
        if (alt_key) Alt_Tapped = 0;
        Ui_Feed_Event(e);  // releases always reach the layer, so that no key stays down in it
        if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) Ui_Feed_Event(As_Space(e, &copy));
        return 0;
    }
    if (alt_key) {
        if (!e->key.repeat) Alt_Tapped = 1;
        return 1;
    }
    Alt_Tapped = 0;
    int letter = (sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9) ? (int)sym : 0;
    int plain = !(mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI));
    if (letter && (mod & KMOD_ALT) && !(mod & KMOD_CTRL)) {
        // Alt+letter opens the title with that letter, also over another open menu; a letter
        // of no title does nothing, as everywhere else.
        int title = Menu_Find_Mnemonic(0, 0, letter);
        if (title >= 0) {
            Open_Request = title;
            Armed_Title = -1;
        }
        return 1;
    }
    if (Menu_Popup_Open || Open_Request >= 0) {
        if (letter && plain) {
            int entry = Menu_Find_Mnemonic(Innermost_First, Innermost_Depth, letter);
            if (entry >= 0) Take_Entry(window, entry);
            return 1;
        }
        if (sym == SDLK_ESCAPE) {
            // A popup asked for and not yet drawn is the innermost thing.
            if (Open_Request >= 0) Open_Request = -1;
            else Close_Request = MENU_CLOSE_INNERMOST;
            return 1;
        }
        if (sym == SDLK_F10) {
            Close_Request = MENU_CLOSE_ALL;
            return 1;
        }
        // Arrows move through the menu; Enter chooses, as Space does in the layer.
        Ui_Feed_Event(sym == SDLK_RETURN || sym == SDLK_KP_ENTER ? As_Space(e, &copy) : e);
        return 1;
    }
    if (Armed_Title >= 0) {
        if (letter && plain) {
            int title = Menu_Find_Mnemonic(0, 0, letter);
            if (title >= 0) {
                Open_Request = title;
                Armed_Title = -1;
            }
            return 1;
        }
        switch (sym) {
        case SDLK_LEFT: Armed_Title = Title_Step(Armed_Title, -1); break;
        case SDLK_RIGHT: Armed_Title = Title_Step(Armed_Title, 1); break;
        case SDLK_UP:
        case SDLK_DOWN:
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            Open_Request = Armed_Title;
            Armed_Title = -1;
            break;
        default: Armed_Title = -1; break;  // Esc, F10 and any other key let go of the bar
        }
        return 1;
    }
    if (sym == SDLK_F10 && !(mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT | KMOD_GUI))) {
        Armed_Title = Title_Step(-1, 1);
        return 1;
    }
    return 0;
}

int Ui_Menu_Armed() { return Armed_Title >= 0; }

int Ui_Menu_Open_Title(int* depth) {
    if (depth) *depth = Menu_Popup_Open ? Innermost_Depth : 0;
    return Menu_Popup_Open ? Open_Title : -1;
}

int Ui_Handle_Event(const SDL_Event* e) {
    if (!e) return 0;
    if (e->type == SDL_WINDOWEVENT) {
        if (Context_Ready) Ui_Feed_Event(e);
        return 0;
    }
    Win_Window window = Event_Window(e);
    if (!window || !Win_Has_Menu(window)) return 0;
    int bar = Ui_Menu_Bar_Height();
    switch (e->type) {
    case SDL_MOUSEMOTION:
        Ui_Feed_Event(e);
        return Menu_Popup_Open || e->motion.y < bar;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: {
        Ui_Feed_Event(e);
        if (e->type == SDL_MOUSEBUTTONDOWN) {
            Alt_Tapped = 0;
            Armed_Title = -1;
        }
        if (Menu_Popup_Open) return 1;
        int y = e->type == SDL_MOUSEWHEEL ? (int)ImGui::GetIO().MousePos.y : e->button.y;
        return y < bar;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Keys belong to the window unless they work the menu (Alt, F10, a menu open or armed).
        return Menu_Key(window, e);
    case SDL_TEXTINPUT:
        return Menu_Popup_Open || Armed_Title >= 0;
    default: return 0;
    }
}

static void Begin_Frame(SDL_Renderer* renderer) {
    Ensure_Context();
    ImGuiIO& io = ImGui::GetIO();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) w = h = 1;
    io.DisplaySize = ImVec2((float)w, (float)h);
    Uint32 now = SDL_GetTicks();
    float delta = Last_Frame_Ticks ? (float)(now - Last_Frame_Ticks) / 1000.0f : 1.0f / 60.0f;
    io.DeltaTime = delta > 0.0f ? delta : 0.001f;
    Last_Frame_Ticks = now;
    SDL_Keymod mod = SDL_GetModState();
    io.KeyCtrl = (mod & KMOD_CTRL) != 0;
    io.KeyShift = (mod & KMOD_SHIFT) != 0;
    io.KeyAlt = (mod & KMOD_ALT) != 0;
    io.KeySuper = (mod & KMOD_GUI) != 0;
    ImGui::NewFrame();
    // The frame has seen every press; releases held back take effect for the next one.
    for (int b = 0; b < 5; b++) {
        if (Mouse_Release_Pending[b]) io.MouseDown[b] = false;
        Mouse_Release_Pending[b] = Mouse_Pressed_Since_Frame[b] = 0;
    }
    for (int k = 0; k < 512; k++) {
        if (Key_Release_Pending[k]) io.KeysDown[k] = false;
        Key_Release_Pending[k] = Key_Pressed_Since_Frame[k] = 0;
    }
}

// ---- the renderer ----

static int Prepare_Font_Texture(SDL_Renderer* renderer) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    Uint32 id = window ? SDL_GetWindowID(window) : 0;
    if (Font_Texture && Font_Renderer == renderer && Font_Window_Id == id) return 1;
    // A renderer of another window: the old texture went with its renderer (never touch it).
    Font_Texture = nullptr;
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return 0;
    SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    Font_Texture = texture;
    Font_Renderer = renderer;
    Font_Window_Id = id;
    io.Fonts->SetTexID((ImTextureID)texture);
    return 1;
}

static void Render_Draw_Data(SDL_Renderer* renderer, ImDrawData* data) {
    if (!data || data->CmdListsCount == 0) return;
    SDL_Rect old_viewport;
    SDL_RenderGetViewport(renderer, &old_viewport);
    for (int n = 0; n < data->CmdListsCount; n++) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        for (int c = 0; c < list->CmdBuffer.Size; c++) {
            const ImDrawCmd* cmd = &list->CmdBuffer[c];
            if (cmd->UserCallback) {
                if (cmd->UserCallback != ImDrawCallback_ResetRenderState) cmd->UserCallback(list, cmd);
                continue;
            }
            ImVec2 lo(cmd->ClipRect.x - data->DisplayPos.x, cmd->ClipRect.y - data->DisplayPos.y);
            ImVec2 hi(cmd->ClipRect.z - data->DisplayPos.x, cmd->ClipRect.w - data->DisplayPos.y);
            if (hi.x <= lo.x || hi.y <= lo.y) continue;
            SDL_Rect clip = {(int)lo.x, (int)lo.y, (int)(hi.x - lo.x), (int)(hi.y - lo.y)};
            SDL_RenderSetClipRect(renderer, &clip);
            const ImDrawVert* v = vertices + cmd->VtxOffset;
            SDL_RenderGeometryRaw(renderer, (SDL_Texture*)cmd->GetTexID(), &v->pos.x, (int)sizeof(ImDrawVert),
                                  (const SDL_Color*)&v->col, (int)sizeof(ImDrawVert), &v->uv.x,
                                  (int)sizeof(ImDrawVert), list->VtxBuffer.Size - (int)cmd->VtxOffset,
                                  indices + cmd->IdxOffset, (int)cmd->ElemCount, (int)sizeof(ImDrawIdx));
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderSetViewport(renderer, &old_viewport);
}

// ---- the menu bar ----

// Underlines the mnemonic letter of a label drawn with its text starting at (x, y).
static void Underline_Mnemonic(ImDrawList* list, float x, float y, const char* shown, int mnemonic, int enabled) {
    if (mnemonic < 0 || !shown[mnemonic]) return;
    ImVec2 before = ImGui::CalcTextSize(shown, shown + mnemonic);
    ImVec2 letter = ImGui::CalcTextSize(shown + mnemonic, shown + mnemonic + 1);
    ImFont* font = ImGui::GetFont();
    float line_y = std::floor(y + font->Ascent * (ImGui::GetFontSize() / font->FontSize)) + 1.5f;
    ImU32 colour = ImGui::GetColorU32(enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled);
    list->AddLine(ImVec2(x + before.x, line_y), ImVec2(x + before.x + letter.x, line_y), colour, 1.0f);
}

// Draws the entries at `depth` from `first` on, until the entry that ends their popup; answers
// the index after the last entry drawn.
static int Draw_Entries(Win_Window window, int first, int depth, int horizontal) {
    int count = Menu_Entry_Count();
    int i = first;
    while (i < count) {
        const Menu_Entry* e = Menu_Get_Entry(i);
        if (e->depth < depth) break;
        if (e->depth > depth) {  // children of a closed popup
            i++;
            continue;
        }
        if (e->kind == MENU_SEPARATOR) {
            ImGui::Separator();
            i++;
            continue;
        }
        char shown[128];
        int mnemonic = -1;
        Menu_Display_Text(e->text, shown, sizeof shown, &mnemonic);
        char label[160];
        snprintf(label, sizeof label, "%s##%d", shown, i);
        ImGuiWindow* here = ImGui::GetCurrentWindow();
        ImDrawList* list = ImGui::GetWindowDrawList();
        ImVec2 at = ImGui::GetCursorScreenPos();
        const ImGuiStyle& style = ImGui::GetStyle();
        float text_x = horizontal ? at.x + std::floor(style.ItemSpacing.x * 0.5f) : at.x;
        float text_y = at.y + here->DC.CurrLineTextBaseOffset;
        if (e->kind == MENU_POPUP) {
            if (Open_Request == i) {
                ImGui::OpenPopup(label);
                // Opened from the keyboard: its first entry shows where the arrows start.
                GImGui->NavDisableHighlight = false;
                Open_Request = -1;
            }
            if (horizontal && Armed_Title == i) {
                ImVec2 text = ImGui::CalcTextSize(shown);
                list->AddRectFilled(ImVec2(at.x, here->Pos.y), ImVec2(at.x + text.x + style.ItemSpacing.x,
                                                                      here->Pos.y + (float)Ui_Menu_Bar_Height()),
                                    ImGui::GetColorU32(ImGuiCol_HeaderHovered));
            }
            int open = ImGui::BeginMenu(label, true);
            Underline_Mnemonic(list, text_x, text_y, shown, mnemonic, 1);
            if (open) {
                Menu_Popup_Open = 1;
                Innermost_First = i + 1;
                Innermost_Depth = depth + 1;
                if (depth == 0) Open_Title = i;
                i = Draw_Entries(window, i + 1, depth + 1, 0);
                ImGui::EndMenu();
                continue;
            }
            i++;
            continue;
        }
        int enabled = Menu_Is_Enabled(e->command) == 1;
        int checked = Menu_Is_Checked(e->command) == 1;
        const char* shortcut = Menu_Shortcut_Text(e->text);
        if (ImGui::MenuItem(label, shortcut[0] ? shortcut : nullptr, checked != 0, enabled != 0))
            Menu_Choose_Item(window, e->command);
        Underline_Mnemonic(list, text_x, text_y, shown, mnemonic, enabled);
        i++;
    }
    return i;
}

// Carries out what the keys asked of the open popups.
static void Close_Requested_Popups() {
    ImGuiContext& g = *GImGui;
    if (Close_Request == MENU_CLOSE_ALL && g.OpenPopupStack.Size > 0) ImGui::ClosePopupToLevel(0, true);
    if (Close_Request == MENU_CLOSE_INNERMOST && g.OpenPopupStack.Size > 0) {
        // Esc closes one popup; after the last one the bar stays armed on its title, and the
        // next Esc lets go of the bar.
        if (g.OpenPopupStack.Size == 1) Armed_Title = Open_Title;
        ImGui::ClosePopupToLevel(g.OpenPopupStack.Size - 1, true);
    }
    Close_Request = 0;
}

static void Draw_Menu_Bar(Win_Window window, int usable) {
    Menu_Popup_Open = 0;
    if (!usable) {
        // Keys held for the menu wait for no modal dialog.
        Armed_Title = Open_Request = -1;
        Close_Request = 0;
    }
    if (Menu_Entry_Count() == 0) return;
    Close_Requested_Popups();
    Innermost_First = Innermost_Depth = -1;
    if (ImGui::BeginMainMenuBar()) {
        Draw_Entries(window, 0, 0, 1);
        ImGui::EndMainMenuBar();
    }
    Open_Request = -1;
    if (Menu_Popup_Open) Armed_Title = -1;
}

void Ui_Set_Picture_Text(const char* text, int y) {
    snprintf(Picture_Text, sizeof Picture_Text, "%s", text ? text : "");
    Picture_Text_Y = y;
}

const char* Ui_Picture_Text() { return Picture_Text; }

// The picture text in light grey with a dark shadow, the size of the bitmap font's letters.
static void Draw_Picture_Text(int below_menu) {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    float size = ImGui::GetFontSize() * 1.75f;
    ImVec2 at(2.0f, (float)(below_menu + Picture_Text_Y));
    list->AddText(ImGui::GetFont(), size, ImVec2(at.x + 1.0f, at.y + 1.0f), IM_COL32(0, 0, 0, 255), Picture_Text);
    list->AddText(ImGui::GetFont(), size, at, IM_COL32(200, 200, 200, 255), Picture_Text);
}

void Ui_Draw_Layer(SDL_Renderer* renderer) {
    if (!renderer) return;
    // A dialog procedure may present while the layer is being built; that frame shows the
    // picture alone.
    if (In_Frame) return;
    SDL_Window* sdl = SDL_RenderGetWindow(renderer);
    Win_Window window = sdl ? Win_From_Sdl_Id(SDL_GetWindowID(sdl)) : nullptr;
    int with_menu = window && Win_Has_Menu(window);
    int file_dialog = File_Dialog_Showing();
    int dialog = Dialog_Showing();
    if (!with_menu && !file_dialog && !dialog && !Picture_Text[0]) {
        Menu_Popup_Open = 0;
        return;
    }
    In_Frame = 1;
    Ensure_Context();
    // Dialogs move the keyboard focus themselves (Tab, arrows on their bars).
    ImGuiIO& io = ImGui::GetIO();
    if (dialog && !file_dialog) io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
    else io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    Begin_Frame(renderer);
    Frame_Renderer = renderer;
    if (with_menu) {
        // The menu stays visible but does nothing while a modal dialog is open.
        if (dialog || file_dialog) ImGui::BeginDisabled(true);
        Draw_Menu_Bar(window, !dialog && !file_dialog);
        if (dialog || file_dialog) ImGui::EndDisabled();
    }
    if (Picture_Text[0]) Draw_Picture_Text(with_menu ? Ui_Menu_Bar_Height() : 0);
    if (dialog) Dialog_Draw(file_dialog);
    if (file_dialog) File_Dialog_Draw();
    ImGui::Render();
    if (Prepare_Font_Texture(renderer)) Render_Draw_Data(renderer, ImGui::GetDrawData());
    Free_Frame_Textures();
    Frame_Renderer = nullptr;
    Layer_Drawn = 1;
    In_Frame = 0;
}

void Ui_Present(Win_Window window) {
    SDL_Window* sdl = Win_Sdl_Window(window);
    if (!sdl) return;
    Layer_Drawn = 0;
    // The display shows its picture with the layer on top when it presents into this window.
    SDL_Renderer* display_renderer = DDraw_Get_Renderer();
    SDL_Renderer* renderer = SDL_GetRenderer(sdl);
    if (renderer && renderer == display_renderer) DDraw_Present();
    if (Layer_Drawn) return;
    if (!renderer) renderer = Win_Create_Renderer(sdl);
    if (!renderer) return;
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    Ui_Draw_Layer(renderer);
    SDL_RenderPresent(renderer);
}
