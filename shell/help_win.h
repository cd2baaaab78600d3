// The program's help: the topics window (contents, keyword index, full-text search) and the
// context pop-up of a control's HelpContext, read from our own help file format.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/help_file.h"

namespace kyrc {

class HelpTopicsWindow;
class HelpPopup;

class HelpSystem {
public:
    // Shows a message about the help file (missing, unreadable, malformed) to the user.
    using Notice = std::function<void(HWND owner, const std::string& text)>;

    // Controls of the topics window.
    enum ControlId : int {
        IDC_HELP_TABS = 2800,
        IDC_HELP_TREE,
        IDC_HELP_FILTER,
        IDC_HELP_KEYWORDS,
        IDC_HELP_QUERY,
        IDC_HELP_SEARCH,
        IDC_HELP_HITS,
        IDC_HELP_TITLE,
        IDC_HELP_TEXT,
    };

    explicit HelpSystem(std::string path);
    ~HelpSystem();
    HelpSystem(const HelpSystem&) = delete;
    HelpSystem& operator=(const HelpSystem&) = delete;

    const std::string& Path() const { return path_; }
    void SetNotice(Notice notice) { notice_ = std::move(notice); }

    // HELP_FINDER: opens the topics window at its contents, or brings it to the front. The
    // file is read anew; false when it could not be, after the notice.
    bool ShowContents();
    // The topics window at one topic; false when the file or the topic is missing.
    bool ShowTopic(int context);
    // HELP_SETPOPUP_POS and HELP_CONTEXTPOPUP: the topic's text in a pop-up whose top-left
    // corner is at the point (kept on the screen). False when the file could not be read.
    bool ShowContextPopup(int context, POINT screen_top_left);

    HWND TopicsWindow() const;
    HWND PopupWindow() const;
    void CloseAll();

private:
    bool Load();

    std::string path_;
    Notice notice_;
    std::shared_ptr<const HelpFile> file_;
    std::unique_ptr<HelpTopicsWindow> topics_;
    std::unique_ptr<HelpPopup> popup_;
};

// The program's own path with its extension replaced by ".HLP".
std::string DefaultHelpPath();

// The application's help on DefaultHelpPath(), made at first use.
HelpSystem& ApplicationHelp();
void ShowHelpContents();
// The topics window at the topic of that number.
void ShowHelpTopic(int help_context);
void ShowContextHelp(int help_context, POINT screen_top_left);

}  // namespace kyrc
