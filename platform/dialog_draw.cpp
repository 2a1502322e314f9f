// Draws the open dialogs with Dear ImGui inside the UI layer's frame, centred over the picture,
// and turns what the user does into actions that the runner carries out after the frame (a
// procedure may draw and present the picture, which must not happen inside a frame).
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dialog_internal.h"
#include "platform/menu.h"

// Draws the open dialogs as ImGui windows, from the bottom of Dialog_Stack to the top, and records
// input as Dialog_Action entries in the dialog's pending list. Dialog_Draw hands each dialog to
// Draw_One, which places the window, draws its controls and then, for the top dialog alone, reads
// the mouse and the keys. Checks, list selections and scroll positions are only read here; a click
// asks for a change and the new value shows once the state has been updated. Focus, the pressed
// scroll bar and the drag are kept in Dialog_State between frames, since ImGui redraws everything
// each time. It must run inside an ImGui frame.
static void Queue(Dialog_State* d, int kind, int id, int code, int value) {
    Dialog_Action a = {kind, id, code, value, 0, 0};
    d->pending.push_back(a);
}

static void Queue_Point(Dialog_State* d, int kind, int x, int y) {
    Dialog_Action a = {kind, 0, 0, 0, x, y};
    d->pending.push_back(a);
}

static void Queue_Scroll(Dialog_State* d, int id, int code, int value) { Queue(d, DLG_ACTION_SCROLL, id, code, value); }

// Button texts lose their "&" markers.
static std::string Shown_Text(const char* text) {
    char shown[256];
    int mnemonic = -1;
    Menu_Display_Text(text ? text : "", shown, sizeof shown, &mnemonic);
    return shown;
}

static void Focus_Frame(ImDrawList* list, ImVec2 a, ImVec2 b) {
    list->AddRect(ImVec2(a.x - 2, a.y - 2), ImVec2(b.x + 2, b.y + 2), ImGui::GetColorU32(ImGuiCol_NavHighlight), 0.0f, 0,
                  1.5f);
}

// Texts inside a width: broken at spaces into lines, each centred (or left aligned).
static void Draw_Wrapped(ImDrawList* list, ImVec2 at, float width, const std::string& text, int centred, ImU32 colour) {
    float line_height = ImGui::GetTextLineHeight();
    // Without a width there is nothing to break against, so the text is one line, and a centred
    // one is centred on at.x itself.
    if (width <= 0.0f) {
        ImVec2 size = ImGui::CalcTextSize(text.c_str());
        float x = centred ? at.x - size.x * 0.5f : at.x;
        list->AddText(ImVec2(x, at.y), colour, text.c_str());
        return;
    }
    size_t start = 0;
    float y = at.y;
    while (start < text.size()) {
        // Here last_fit is the end of the longest run of words that fits so far; npos means no
        // word has been tried yet.
        size_t end = start, last_fit = std::string::npos;
        while (end <= text.size()) {
            size_t next = text.find(' ', end);
            if (next == std::string::npos) next = text.size();
            std::string piece = text.substr(start, next - start);
            // The first word of a line is taken even when it is too wide, otherwise the line would
            // stay empty and the loop could not advance. For "one two three" with room for "one
            // two", last_fit goes 3, then 7, the third try breaks, and the next line starts at 8
            // after the space is skipped.
            if (ImGui::CalcTextSize(piece.c_str()).x > width && last_fit != std::string::npos) break;
            last_fit = next;
            if (next == text.size()) break;
            end = next + 1;
        }
        if (last_fit == std::string::npos) last_fit = text.size();
        std::string line = text.substr(start, last_fit - start);
        float w = ImGui::CalcTextSize(line.c_str()).x;
        float x = centred ? at.x + (width - w) * 0.5f : at.x;
        list->AddText(ImVec2(x, y), colour, line.c_str());
        y += line_height;
        start = last_fit;
        while (start < text.size() && text[start] == ' ') start++;
    }
}

// Draws the bar by hand over one invisible button and works out from the mouse which part was
// pressed. In active_part 1 and 5 are the left and right arrows, 2 and 4 the track on either side
// of the thumb, 3 the thumb itself and 0 nothing.
static void Draw_Scroll_Bar(Dialog_State* d, int index, ImVec2 origin, int top) {
    Dialog_Control_State& c = d->controls[(size_t)index];
    ImDrawList* list = ImGui::GetWindowDrawList();
    float x0 = origin.x + (float)c.x, y0 = origin.y + (float)c.y;
    float w = (float)(c.width > 12 ? c.width : 12), h = (float)(c.height > 6 ? c.height : 6);
    // The arrows are as wide as the bar is high, but at most a third of its width each, so a short
    // bar still has a track.
    float arrow = h < w / 3.0f ? h : w / 3.0f;
    float track_x = x0 + arrow, track_w = w - 2.0f * arrow;
    float thumb_w = arrow < track_w ? arrow : track_w;
    int range = c.maximum - c.minimum;
    float travel = track_w - thumb_w;
    // Maps the range onto the free travel. A bar of 105 by 11 pixels has arrows and thumb of 11
    // and a travel of 72, so position 250 in 1 to 499 puts the thumb 249 * 72 / 498 = 36 pixels
    // into the track. An empty range skips the division.
    float thumb_x = track_x + (range > 0 ? (float)(c.position - c.minimum) * travel / (float)range : 0.0f);

    char id[32];
    snprintf(id, sizeof id, "##bar%d", index);
    ImGui::SetCursorScreenPos(ImVec2(x0, y0));
    // Covers the whole bar, so ImGui keeps it active while the button is held, even when the mouse
    // leaves it during a drag.
    ImGui::InvisibleButton(id, ImVec2(w, h));
    int activated = ImGui::IsItemActivated(), active = ImGui::IsItemActive();

    ImU32 back = ImGui::GetColorU32(ImGuiCol_ScrollbarBg), button = ImGui::GetColorU32(ImGuiCol_Button);
    ImU32 grab = ImGui::GetColorU32(active && d->active_part == 3 ? ImGuiCol_ScrollbarGrabActive : ImGuiCol_ScrollbarGrab);
    ImU32 mark = ImGui::GetColorU32(c.enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled);
    list->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + w, y0 + h), back);
    list->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + arrow, y0 + h), button);
    list->AddRectFilled(ImVec2(x0 + w - arrow, y0), ImVec2(x0 + w, y0 + h), button);
    float cy = y0 + h * 0.5f, s = h * 0.25f;
    list->AddTriangleFilled(ImVec2(x0 + arrow * 0.5f - s * 0.6f, cy), ImVec2(x0 + arrow * 0.5f + s * 0.6f, cy - s),
                            ImVec2(x0 + arrow * 0.5f + s * 0.6f, cy + s), mark);
    float rx = x0 + w - arrow * 0.5f;
    list->AddTriangleFilled(ImVec2(rx + s * 0.6f, cy), ImVec2(rx - s * 0.6f, cy - s), ImVec2(rx - s * 0.6f, cy + s), mark);
    if (c.enabled && range > 0) list->AddRectFilled(ImVec2(thumb_x, y0 + 1), ImVec2(thumb_x + thumb_w, y0 + h - 1), grab);
    if (top && d->focus == index) Focus_Frame(list, ImVec2(x0, y0), ImVec2(x0 + w, y0 + h));
    // From here on only input is handled; a disabled bar, or one in a dialog that is not on top,
    // has been drawn and is done.
    if (!top || !c.enabled) return;

    ImGuiIO& io = ImGui::GetIO();
    double now = ImGui::GetTime();
    float mx = io.MousePos.x;
    if (activated) {
        d->focus = index;
        d->active_bar = index;
        // A held arrow or track waits 0.4 seconds before it repeats, then steps at most every 0.05
        // seconds.
        d->next_repeat = now + 0.4;
        if (mx < track_x) d->active_part = 1;
        else if (mx >= x0 + w - arrow) d->active_part = 5;
        else if (range > 0 && mx >= thumb_x && mx < thumb_x + thumb_w) d->active_part = 3;
        else d->active_part = mx < thumb_x ? 2 : 4;
        if (d->active_part == 3) {
            // Remembers how far into the thumb it was grabbed, so that the thumb keeps its place
            // under the pointer instead of jumping its left edge to it.
            d->drag_grab = (int)(mx - thumb_x);
            // Later positions are compared with this one, so SB_THUMBTRACK is queued only when the
            // drag arrives at another value; the release reports the last one.
            d->drag_position = c.position;
        } else {
            // Indexed by active_part. Entries 0 and 3 are fillers, as the thumb takes the other
            // branch.
            static const int codes[6] = {0, SB_LINELEFT, SB_PAGELEFT, 0, SB_PAGERIGHT, SB_LINERIGHT};
            Queue_Scroll(d, c.id, codes[d->active_part], 0);
        }
        return;
    }
    // Only the bar that took the press goes on to repeat, drag or release; the others stop here.
    if (d->active_bar != index) return;
    if (active) {
        if (d->active_part == 3) {
            float along = mx - (float)d->drag_grab - track_x;
            // Reverses the thumb calculation above: 36 pixels along a travel of 72 give 36 * 498 /
            // 72 = 249, plus the minimum 1 is 250. The result is clamped next because the mouse
            // may be far beyond the ends.
            int position = c.minimum + (travel > 0.0f ? (int)std::lround(along * (float)range / travel) : 0);
            position = position < c.minimum ? c.minimum : position > c.maximum ? c.maximum : position;
            if (position != d->drag_position) {
                d->drag_position = position;
                Queue_Scroll(d, c.id, SB_THUMBTRACK, position);
            }
        } else if (now >= d->next_repeat) {
            d->next_repeat = now + 0.05;
            // Paging stops once the thumb has reached the pointer, which depends on the procedure
            // having moved the bar; arrows repeat as long as the button is held.
            int still = d->active_part == 1 || d->active_part == 5 || (d->active_part == 2 && mx < thumb_x) ||
                        (d->active_part == 4 && mx >= thumb_x + thumb_w);
            static const int codes[6] = {0, SB_LINELEFT, SB_PAGELEFT, 0, SB_PAGERIGHT, SB_LINERIGHT};
            if (still) Queue_Scroll(d, c.id, codes[d->active_part], 0);
        }
        return;
    }
    // Released.
    if (d->active_part == 3) Queue_Scroll(d, c.id, SB_THUMBPOSITION, d->drag_position);
    Queue_Scroll(d, c.id, SB_ENDSCROLL, 0);
    d->active_bar = -1;
    d->active_part = 0;
}

// The last argument turns on ImGui's key repeat, so a held key goes on stepping.
static int Key_Pressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), true); }

static void Move_Focus(Dialog_State* d, int step) {
    int n = (int)d->controls.size();
    if (n == 0) return;
    int at = d->focus;
    // Tries each control at most once and wraps around at the ends; when none can take the focus
    // it stays where it was.
    for (int k = 0; k < n; k++) {
        // Without a focus, a forward step begins at -1 and lands on control 0, while a backward
        // step begins at 0 and lands on n - 1. Adding n keeps the remainder from going negative.
        at = ((at < 0 ? (step > 0 ? -1 : 0) : at) + step + n) % n;
        if (Dialog_Takes_Focus(&d->controls[(size_t)at])) {
            d->focus = at;
            return;
        }
    }
}

static void Handle_Keys(Dialog_State* d) {
    ImGuiIO& io = ImGui::GetIO();
    if (Key_Pressed(ImGuiKey_Tab)) Move_Focus(d, io.KeyShift ? -1 : 1);
    if (Key_Pressed(ImGuiKey_Escape)) {
        // Escape and Enter return at once, so the focused control gets no key in the same frame.
        Queue(d, DLG_ACTION_ESCAPE, 0, 0, 0);
        return;
    }
    if (Key_Pressed(ImGuiKey_Enter) || Key_Pressed(ImGuiKey_KeyPadEnter)) {
        // Carries no id, even when a push button has the focus; finding the button to press is
        // left to whoever handles the action.
        Queue(d, DLG_ACTION_ENTER, 0, 0, 0);
        return;
    }
    // The focus may be -1 when no control has it, so it is checked before it is used as an index.
    if (d->focus < 0 || d->focus >= (int)d->controls.size()) return;
    Dialog_Control_State& c = d->controls[(size_t)d->focus];
    if (!c.enabled) return;
    switch (c.kind) {
    case DLG_PUSHBUTTON:
    case DLG_DEFPUSHBUTTON:
        if (Key_Pressed(ImGuiKey_Space)) Queue(d, DLG_ACTION_COMMAND, c.id, 0, 0);
        break;
    case DLG_CHECKBOX:
    case DLG_AUTOCHECKBOX:
        if (Key_Pressed(ImGuiKey_Space)) Queue(d, DLG_ACTION_CLICK_CHECK, c.id, 0, 0);
        break;
    case DLG_SCROLLBAR: {
        int code = -1;
        if (Key_Pressed(ImGuiKey_LeftArrow) || Key_Pressed(ImGuiKey_UpArrow)) code = SB_LINELEFT;
        else if (Key_Pressed(ImGuiKey_RightArrow) || Key_Pressed(ImGuiKey_DownArrow)) code = SB_LINERIGHT;
        else if (Key_Pressed(ImGuiKey_PageUp)) code = SB_PAGELEFT;
        else if (Key_Pressed(ImGuiKey_PageDown)) code = SB_PAGERIGHT;
        else if (Key_Pressed(ImGuiKey_Home)) code = SB_LEFT;
        else if (Key_Pressed(ImGuiKey_End)) code = SB_RIGHT;
        if (code >= 0) {
            Queue_Scroll(d, c.id, code, 0);
            // A key has no release to wait for here, so each step is closed at once, while a mouse
            // press sends SB_ENDSCROLL when the button is let go.
            Queue_Scroll(d, c.id, SB_ENDSCROLL, 0);
        }
        break;
    }
    case DLG_LISTBOX: {
        int count = (int)c.items.size();
        int next = c.selection;
        if (Key_Pressed(ImGuiKey_UpArrow)) next = next <= 0 ? 0 : next - 1;
        else if (Key_Pressed(ImGuiKey_DownArrow)) next = next < 0 ? 0 : next + 1;
        else if (Key_Pressed(ImGuiKey_Home)) next = 0;
        else if (Key_Pressed(ImGuiKey_End)) next = count - 1;
        // Drops steps that lead nowhere: Down on the last of 3 entries gives 3, which is not below
        // the count, and an empty list accepts no index at all. With nothing selected, Up and Down
        // both choose entry 0.
        if (next != c.selection && next >= 0 && next < count) Queue(d, DLG_ACTION_LIST, c.id, 0, next);
        break;
    }
    default: break;
    }
}

// Draws one control at its pixel offset from origin, the corner of the client area below the
// caption. Clicks count only when top is set.
static void Draw_Control(Dialog_State* d, int index, ImVec2 origin, int top) {
    Dialog_Control_State& c = d->controls[(size_t)index];
    ImDrawList* list = ImGui::GetWindowDrawList();
    ImVec2 at(origin.x + (float)c.x, origin.y + (float)c.y);
    ImVec2 size((float)c.width, (float)c.height);
    ImU32 text_colour = ImGui::GetColorU32(c.enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled);
    char id[300];
    int focused = top && d->focus == index;
    // Paired with EndDisabled after the switch, so a case has to leave by break; a return would
    // unbalance ImGui's stack.
    if (!c.enabled) ImGui::BeginDisabled(true);
    switch (c.kind) {
    case DLG_PUSHBUTTON:
    case DLG_DEFPUSHBUTTON: {
        // ImGui shows the part before ## and uses the whole string as the identity, so the index
        // keeps two buttons with the same caption apart.
        snprintf(id, sizeof id, "%s##c%d", Shown_Text(c.text.c_str()).c_str(), index);
        ImGui::SetCursorScreenPos(at);
        if (ImGui::Button(id, size) && top) {
            d->focus = index;
            Queue(d, DLG_ACTION_COMMAND, c.id, 0, 0);
        }
        if (c.kind == DLG_DEFPUSHBUTTON)
            list->AddRect(at, ImVec2(at.x + size.x, at.y + size.y), ImGui::GetColorU32(ImGuiCol_Text), 0.0f, 0, 1.0f);
        if (focused) Focus_Frame(list, at, ImVec2(at.x + size.x, at.y + size.y));
        break;
    }
    case DLG_CHECKBOX:
    case DLG_AUTOCHECKBOX: {
        snprintf(id, sizeof id, "%s##c%d", Shown_Text(c.text.c_str()).c_str(), index);
        ImGui::SetCursorScreenPos(at);
        // ImGui flips this copy on a click; the stored state is left alone, so a plain check box
        // does not change by itself.
        bool checked = c.checked != 0;  // the runner changes the state, not the widget
        if (ImGui::Checkbox(id, &checked) && top) {
            d->focus = index;
            Queue(d, DLG_ACTION_CLICK_CHECK, c.id, 0, 0);
        }
        if (focused) Focus_Frame(list, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
        break;
    }
    case DLG_SCROLLBAR: Draw_Scroll_Bar(d, index, origin, top); break;
    case DLG_LISTBOX: {
        snprintf(id, sizeof id, "##list%d", index);
        ImGui::SetCursorScreenPos(at);
        if (ImGui::BeginListBox(id, size)) {
            // The visible area of the list's inner window, taken after BeginListBox has made that
            // window current.
            const ImRect view = ImGui::GetCurrentWindow()->InnerClipRect;
            // Stays 0 when nothing is selected; otherwise the selected row sets it below.
            c.selection_shown = 0;
            for (size_t i = 0; i < c.items.size(); i++) {
                char label[300];
                snprintf(label, sizeof label, "%s##item%zu", c.items[i].c_str(), i);
                int selected = (int)i == c.selection;
                if (ImGui::Selectable(label, selected != 0) && top) {
                    d->focus = index;
                    // Clicking the row that is already selected moves the focus but queues no
                    // action.
                    if (!selected) Queue(d, DLG_ACTION_LIST, c.id, 0, (int)i);
                }
                if (!selected) continue;
                // A new selection (from the keys, the procedure or the first frame) is scrolled
                // into view, as little as it takes.
                if (c.scrolled_to != c.selection)
                    ImGui::ScrollToItem(c.scrolled_to == -2 ? ImGuiScrollFlags_AlwaysCenterY
                                                            : ImGuiScrollFlags_KeepVisibleEdgeY);
                ImRect item(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
                // Half a pixel is allowed for rounding. The row is measured where it stands in
                // this frame, while a scroll asked for just above takes effect in a later one.
                c.selection_shown = item.Min.y >= view.Min.y - 0.5f && item.Max.y <= view.Max.y + 0.5f;
            }
            // Remembered so that each new selection is scrolled to once; afterwards the user can
            // scroll away from it without being pulled back. The value -2 matches no index and
            // makes the first scroll centre the entry.
            c.scrolled_to = c.selection;
            ImGui::EndListBox();
        }
        if (focused) Focus_Frame(list, at, ImVec2(at.x + size.x, at.y + size.y));
        break;
    }
    case DLG_LTEXT:
    case DLG_CTEXT: {
        int centred = c.kind == DLG_CTEXT;
        // A centred text without a width is drawn from its left edge at x; passing the centring on
        // would move it half its length to the left.
        if (centred && c.width <= 0) Draw_Wrapped(list, at, 0.0f, c.text, 0, text_colour);
        else Draw_Wrapped(list, at, (float)c.width, c.text, centred, text_colour);
        break;
    }
    case DLG_GROUPBOX: {
        // The frame starts half a text line down so that its top edge runs through the middle of
        // the caption, and the filled rectangle behind the caption then interrupts the edge.
        float half = ImGui::GetTextLineHeight() * 0.5f;
        ImU32 line = ImGui::GetColorU32(ImGuiCol_Border);
        list->AddRect(ImVec2(at.x, at.y + half), ImVec2(at.x + size.x, at.y + size.y), line);
        if (!c.text.empty()) {
            ImVec2 text_size = ImGui::CalcTextSize(c.text.c_str());
            ImVec2 label(at.x + 6.0f, at.y);
            list->AddRectFilled(ImVec2(label.x - 2, label.y), ImVec2(label.x + text_size.x + 2, label.y + text_size.y),
                                ImGui::GetColorU32(ImGuiCol_WindowBg));
            list->AddText(label, text_colour, c.text.c_str());
        }
        break;
    }
    case DLG_PICTURE:
        // A picture that has not been drawn into has no pixels yet and leaves its place empty.
        if (c.pixels) {
            void* texture = Ui_Frame_Texture(c.pixels);
            if (texture) list->AddImage((ImTextureID)texture, at, ImVec2(at.x + size.x, at.y + size.y));
        }
        break;
    default: break;
    }
    if (!c.enabled) ImGui::EndDisabled();
}

// Shows one dialog as a window. The depth on the stack becomes part of the window's identity, and
// top decides whether it takes input or is dimmed.
static void Draw_One(Dialog_State* d, int depth, int top) {
    const Dialog_Template* t = d->dialog_template;
    ImGuiIO& io = ImGui::GetIO();
    int with_caption = t->caption && !(t->style & DLG_STYLE_NO_CAPTION);
    // The template's height covers only the client area, so the caption bar is added to the window
    // and later shifts the controls down by the same amount.
    float title = with_caption ? ImGui::GetFrameHeight() : 0.0f;
    ImVec2 size((float)d->width, (float)d->height + title);
    // Centres the dialog once, on its first frame; after that ImGui keeps the position, so the
    // user can drag it. A width of 300 on a display of 640 gives x = 170, and a dialog larger than
    // the display starts at 0 so that its upper left corner stays visible.
    if (!d->placed) {
        float x = (io.DisplaySize.x - size.x) * 0.5f, y = (io.DisplaySize.y - size.y) * 0.5f;
        d->x = x > 0.0f ? (int)x : 0;
        d->y = y > 0.0f ? (int)y : 0;
        d->placed = 1;
        ImGui::SetNextWindowPos(ImVec2((float)d->x, (float)d->y), ImGuiCond_Always);
    }
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    // Without a caption there is nothing to drag the window by, so moving is turned off too.
    if (!with_caption) flags |= ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove;
    // A dialog below another takes no input and is dimmed as a whole; the panel stays opaque
    // (a disabled window would be drawn see-through over the picture).
    if (!top) flags |= ImGuiWindowFlags_NoInputs;
    char name[300];
    // The depth after ## keeps two open dialogs with the same caption from becoming one ImGui
    // window.
    snprintf(name, sizeof name, "%s##dialog%d", with_caption ? t->caption : "", depth);
    if (ImGui::Begin(name, nullptr, flags)) {
        // Takes the keyboard focus back whenever another window holds it, as the top dialog is
        // modal.
        if (top && !ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)) ImGui::SetWindowFocus();
        ImVec2 pos = ImGui::GetWindowPos();
        // Compared in whole pixels, so a fraction does not count as a move. A lower dialog still
        // has its position stored but reports nothing.
        if ((int)pos.x != d->x || (int)pos.y != d->y) {
            d->x = (int)pos.x;
            d->y = (int)pos.y;
            if (top) Queue_Point(d, DLG_ACTION_MOVE, d->x, d->y);
        }
        ImVec2 origin(pos.x, pos.y + title);
        for (size_t i = 0; i < d->controls.size(); i++) Draw_Control(d, (int)i, origin, top);
        if (top) {
            int mx = -1, my = -1;
            // The box begins below the caption, so dragging the title is not reported as movement
            // in the client area. The hover test still passes while a widget is held, for example
            // during a scroll drag.
            int inside = Dialog_Mouse_In_Box(io.MousePos.x, io.MousePos.y, origin.x, origin.y, d->width, d->height,
                                             &mx, &my) &&
                         ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
            if (inside && (io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f))
                Queue_Point(d, DLG_ACTION_MOUSE_MOVE, mx, my);
            // A press on a button, check box, bar or list belongs to that widget. Labels and
            // pictures are only painted and are no ImGui items, so presses on them are reported.
            if (inside && ImGui::IsMouseClicked(0) && !ImGui::IsAnyItemHovered())
                Queue_Point(d, DLG_ACTION_LBUTTON, mx, my);
            // Comes after the controls, so within one frame the actions from clicks are queued
            // before those from keys.
            Handle_Keys(d);
        } else {
            ImDrawList* list = ImGui::GetWindowDrawList();
            ImVec2 end(pos.x + size.x, pos.y + size.y);
            // Passing false replaces the current clip rectangle instead of narrowing it, so the
            // dimming also covers the caption and the border.
            list->PushClipRect(pos, end, false);
            list->AddRectFilled(pos, end, IM_COL32(0, 0, 0, DIALOG_DIM_ALPHA));
            list->PopClipRect();
        }
    }
    // ImGui requires End even when Begin answered false, which is why it stands outside the if;
    // the pop of 2 matches the two style values pushed above.
    ImGui::End();
    ImGui::PopStyleVar(2);
}

// DELIBERATE: the mouse is compared as floats before any conversion (no mouse is -FLT_MAX).
int Dialog_Mouse_In_Box(float mouse_x, float mouse_y, float origin_x, float origin_y, int width, int height, int* x,
                        int* y) {
    // Compared as floats before any conversion: without a mouse ImGui reports the position as
    // -FLT_MAX, which fits no int (and a NaN fails every comparison).
    float dx = mouse_x - origin_x, dy = mouse_y - origin_y;
    // The right and lower edges are outside: with a width of 300, an offset of 299.5 gives 299 and
    // 300 is refused. The outputs are not written on a refusal.
    if (!(dx >= 0.0f && dy >= 0.0f && dx < (float)width && dy < (float)height)) return 0;
    *x = (int)dx;
    *y = (int)dy;
    return 1;
}

// Draws in stack order so that the dialog opened last lies over the others. Only that one can be
// top, and when covered is set none is, so all of them are dimmed and ignore input.
void Dialog_Draw(int covered) {
    size_t n = Dialog_Stack.size();
    for (size_t i = 0; i < n; i++) Draw_One(Dialog_Stack[i], (int)i, i + 1 == n && !covered);
}
