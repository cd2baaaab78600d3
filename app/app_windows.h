// The program's windows besides the main form, as the main form uses them. The tray program
// owns one implementation (Win32) and hands it the owner window and the callbacks it needs.
#pragma once

#include <string>
#include <vector>

namespace kyrc {

class AppWindows {
public:
    virtual ~AppWindows() = default;

    // The settings dialog: shown modally, or restored and activated when it is already open.
    // While another window waits for the user, that one comes to the front instead.
    virtual void ShowSettings() = 0;
    virtual bool SettingsVisible() = 0;
    // Ends an open settings dialog as a cancel (the main form is closing).
    virtual void CancelSettings() = 0;

    // The help file's topics window (contents, index, search).
    virtual void ShowHelpContents() = 0;

    virtual void ShowAbout() = 0;
    // The list window; the line of current, the picture shown, is marked.
    virtual void ShowWallpaperList(const std::vector<std::string>& list,
                                   const std::string& current) = 0;

    // An Explorer window on the picture's folder with the picture selected.
    virtual void ShowInFolder(const std::string& picture) = 0;

    // The splash notice over the whole screen at a SplashPosBox index, until CloseSplash.
    virtual void ShowSplash(int position) = 0;
    virtual void CloseSplash() = 0;
};

}  // namespace kyrc
