/*
 * Ties the form's controls to the settings holder in both directions. The constructor builds the
 * table of controls and its lookups by id, name and state; window handles come in later through
 * SetWindows and go with Forget. Mirror finds the control of a changed state and writes it into
 * the window, and Take stores what a window's notification reports. Both share the counter
 * syncing_, by which Take ignores the notifications that Mirror's own writes set off.
 */
#include "settings/setting_form_binding_win.h"

#include <commctrl.h>

#include <cstring>

#include "platform/form_layout_win.h"
#include "platform/text_win.h"
#include "settings/hotkey_field_win.h"

namespace kyrc {

namespace {

constexpr int kFirstId = 1100;

// OK and Cancel need the standard ids, which the dialog manager sends for Enter and Esc. A control
// without a fixed id gets 1100 plus its place in the form, so index 7 gives 1107; 1001 and 1002
// lie below that range and cannot collide with it.
int IdOf(const FormControl& def, size_t index) {
    const char* name = def.name;
    if (!std::strcmp(name, "OKBtn")) return IDOK;
    if (!std::strcmp(name, "CancelBtn")) return IDCANCEL;
    if (!std::strcmp(name, "UpdateBtn")) return kUpdateBtnId;
    if (!std::strcmp(name, "HelpBtn")) return IDHELP;
    if (!std::strcmp(name, "PageControl1")) return kPageControlId;
    return kFirstId + static_cast<int>(index);
}

// Counts the writes into the windows, also when one fails.
class SyncScope {
public:
    // A depth instead of a flag, so that a scope ending inside another leaves Syncing() true until
    // the outer one ends.
    explicit SyncScope(int& depth) : depth_(depth) { ++depth_; }
    ~SyncScope() { --depth_; }
    SyncScope(const SyncScope&) = delete;
    SyncScope& operator=(const SyncScope&) = delete;

private:
    int& depth_;
};

}  // namespace

FormBinding::FormBinding(SettingsHolder& holder) {
    const std::vector<FormControl>& form = FormControls();
    // Sized once, before pointers are taken: the maps and the inner lists point into controls_, so
    // growing it later would leave them dangling.
    controls_.resize(form.size());
    for (size_t i = 0; i < form.size(); ++i) {
        Control& c = controls_[i];
        c.def = &form[i];
        c.id = IdOf(form[i], i);
        c.help = HelpContextOf(form[i].name);
        c.state = holder.Find(form[i].name);
        if (c.state) c.kinds = c.state->Kinds();
        by_id_[c.id] = &c;
        by_name_[form[i].name] = &c;
        if (c.state) by_state_[c.state] = &c;
    }
    // A second pass, because a container may stand after its contents in the form and by_name_ has
    // to be complete. A container name that is not in the form makes at() throw.
    for (Control& c : controls_) {
        if (!c.def->container) continue;
        Control* frame = by_name_.at(c.def->container);
        if (!frame->state) continue;
        c.frame = frame->state;
        frame->inner.push_back(&c);
        // The radio buttons of a radio group are its items, in the order of the form.
        if (frame->kinds.item_index && c.def->kind == ControlKind::Radio && !c.state) {
            c.group = frame->kinds.item_index;
            // Counts the group's buttons found so far. c is in inner already and is skipped, so
            // the third button counts two others and becomes item 2.
            c.group_item = 0;
            for (const Control* other : frame->inner)
                if (other != &c && other->group) ++c.group_item;
        }
    }
}

FormBinding::Control* FormBinding::ById(int id) {
    const auto found = by_id_.find(id);
    return found == by_id_.end() ? nullptr : found->second;
}

FormBinding::Control* FormBinding::ByName(const std::string& name) {
    const auto found = by_name_.find(name);
    return found == by_name_.end() ? nullptr : found->second;
}

const FormBinding::Control* FormBinding::ByName(const std::string& name) const {
    const auto found = by_name_.find(name);
    return found == by_name_.end() ? nullptr : found->second;
}

FormBinding::Control* FormBinding::ByWindow(HWND hwnd) {
    const auto found = by_window_.find(hwnd);
    return found == by_window_.end() ? nullptr : found->second;
}

void FormBinding::SetWindows(Control& control, HWND hwnd, HWND updown) {
    control.hwnd = hwnd;
    control.updown = updown;
    if (hwnd) by_window_[hwnd] = &control;
    // The arrows lead to the same control as the edit field they belong to.
    if (updown) by_window_[updown] = &control;
}

void FormBinding::Forget() {
    for (Control& c : controls_) c.hwnd = c.updown = nullptr;
    // The system may reuse a destroyed window's handle, so an entry left here could match a
    // foreign window.
    by_window_.clear();
}

void FormBinding::MirrorAll() {
    for (const Control& c : controls_) {
        if (!c.state) continue;
        // Each state is offered all kinds; MirrorValue does nothing for a kind that the control
        // lacks.
        for (ChangeKind kind : {ChangeKind::Checked, ChangeKind::Position, ChangeKind::Text,
                                ChangeKind::Items, ChangeKind::ItemIndex, ChangeKind::HotKey})
            Mirror(*c.state, kind);
        Mirror(*c.state, ChangeKind::Enabled);
    }
}

void FormBinding::Mirror(const ControlState& state, ChangeKind kind) {
    const auto found = by_state_.find(&state);
    // A state without a control on the form has no window to write.
    if (found == by_state_.end()) return;
    const Control& c = *found->second;
    if (c.def->kind == ControlKind::Tabs) return;  // the pages' business
    // Messages such as EN_CHANGE arrive while the window is still being written, so the scope has
    // to span the whole write.
    const SyncScope scope(syncing_);
    if (kind == ChangeKind::Enabled) {
        MirrorEnabled(c);
    } else {
        MirrorValue(c, kind);
    }
}

void FormBinding::MirrorEnabled(const Control& c) {
    // A disabled frame makes what it holds unusable, whatever their own state.
    const bool own = c.state ? c.state->Enabled() : true;
    // An enabled check box in a disabled frame gives true && false, so its window is disabled
    // while its own state stays enabled for later.
    const bool enabled = own && (!c.frame || c.frame->Enabled());
    if (c.hwnd) EnableWindow(c.hwnd, enabled);
    if (c.updown) EnableWindow(c.updown, enabled);
    // A change of the frame alters how its contents appear although their own states stay the
    // same, so they are gone through as well.
    for (const Control* inner : c.inner) MirrorEnabled(*inner);
}

void FormBinding::MirrorValue(const Control& c, ChangeKind kind) {
    const StateKinds& k = c.kinds;
    switch (kind) {
    case ChangeKind::Checked:
        if (k.check_box && c.hwnd)
            SendMessageW(c.hwnd, BM_SETCHECK, k.check_box->Checked() ? BST_CHECKED : BST_UNCHECKED,
                         0);
        break;
    case ChangeKind::Position:
        if (k.track_bar && c.hwnd) SendMessageW(c.hwnd, TBM_SETPOS, TRUE, k.track_bar->Position());
        break;
    case ChangeKind::Text:
        if (k.edit && c.hwnd) {
            const std::wstring text = Widen(k.edit->Text());
            // Setting the text moves the caret to the start, which would disturb typing, so a
            // field that already matches is left alone.
            if (WindowText(c.hwnd) != text) SetWindowTextW(c.hwnd, text.c_str());
        }
        break;
    case ChangeKind::Items:
        if (k.list_box && c.hwnd) {
            SendMessageW(c.hwnd, LB_RESETCONTENT, 0, 0);
            for (const std::string& item : k.list_box->Items())
                SendMessageW(c.hwnd, LB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(Widen(item).c_str()));
            // Emptying the box dropped its selection, so it is set again; an index of -1 selects
            // nothing.
            SendMessageW(c.hwnd, LB_SETCURSEL, static_cast<WPARAM>(k.list_box->ItemIndex()), 0);
        }
        break;
    case ChangeKind::ItemIndex:
        if (k.list_box && c.hwnd) {
            SendMessageW(c.hwnd, LB_SETCURSEL, static_cast<WPARAM>(k.list_box->ItemIndex()), 0);
        } else if (k.item_index && c.def->kind == ControlKind::Combo && c.hwnd) {
            // A combo box keeps its selection in its own window. A radio group has none to set, so
            // the last branch checks the button whose group_item equals the index and unchecks the
            // others.
            SendMessageW(c.hwnd, CB_SETCURSEL, static_cast<WPARAM>(k.item_index->ItemIndex()), 0);
        } else if (k.item_index) {
            // A radio group: its items' buttons.
            for (const Control* item : c.inner) {
                if (item->group && item->hwnd)
                    SendMessageW(
                        item->hwnd, BM_SETCHECK,
                        item->group_item == k.item_index->ItemIndex() ? BST_CHECKED : BST_UNCHECKED,
                        0);
            }
        }
        break;
    case ChangeKind::HotKey:
        if (k.hot_key && c.hwnd) {
            const WORD value = HotKeyValueFromShortCut(k.hot_key->HotKey(), k.hot_key->Extended());
            // A field that already shows this key is not written again.
            if (LOWORD(SendMessageW(c.hwnd, HKM_GETHOTKEY, 0, 0)) != value)
                SendMessageW(c.hwnd, HKM_SETHOTKEY, value, 0);
        }
        break;
    case ChangeKind::Enabled: break;
    }
}

void FormBinding::Take(Control& c, int code) {
    // Without this test the echo of a mirrored value would be stored as if the user had entered
    // it.
    if (Syncing() || !c.hwnd) return;
    const StateKinds& k = c.kinds;
    switch (c.def->kind) {
    case ControlKind::Check:
    case ControlKind::Radio:
        if (code != BN_CLICKED) return;
        {
            const bool checked = SendMessageW(c.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
            if (c.group) {
                // Just the newly checked button reports, since its item number replaces the old
                // index; a button losing its check has nothing to store.
                if (checked) c.group->SetItemIndex(c.group_item);
            } else if (k.check_box) {
                k.check_box->SetChecked(checked);
            }
        }
        return;
    case ControlKind::Edit:
    case ControlKind::Spin:
        if (code == EN_CHANGE && k.edit) k.edit->SetText(Narrow(WindowText(c.hwnd)));
        return;
    case ControlKind::List:
        // LB_GETCURSEL gives -1 when nothing is selected, and that is stored as the index.
        if (code == LBN_SELCHANGE && k.list_box)
            k.list_box->SetItemIndex(static_cast<int>(SendMessageW(c.hwnd, LB_GETCURSEL, 0, 0)));
        return;
    case ControlKind::Combo:
        if (code == CBN_SELCHANGE && k.item_index)
            k.item_index->SetItemIndex(static_cast<int>(SendMessageW(c.hwnd, CB_GETCURSEL, 0, 0)));
        return;
    case ControlKind::HotKey:
        if (code == EN_CHANGE) TakeHotKey(c);
        return;
    default: return;
    }
}

// Does not test Syncing(), unlike Take, so a caller can fetch the field's value at a moment of its
// own choosing.
void FormBinding::TakeHotKey(Control& c) {
    if (!c.kinds.hot_key || !c.hwnd) return;
    bool extended = false;
    const uint16_t shortcut = ShortCutFromHotKeyValue(
        LOWORD(SendMessageW(c.hwnd, HKM_GETHOTKEY, 0, 0)), extended);
    // The extended flag travels beside the shortcut because Mirror needs both to build the field's
    // value again.
    c.kinds.hot_key->SetHotKey(shortcut, extended);
}

}  // namespace kyrc
