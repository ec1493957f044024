// A page of the setup window as the conductor (Wizard) sees it. A page
// shows and collects; which page comes before and after it, and the
// buttons at the window's foot that several pages share, are the Wizard's.
#pragma once

#include <vector>

#include "ui/Control.h"

namespace harbex::wizard {

enum class PageId { Welcome, Readme, Licence, Identity, Components, Folders, FileTypes, Run };

// Which of the shared Back, Proceed and Abort buttons a page shows.
struct FootButtons {
    bool Back = false;
    bool Proceed = false;
    bool Abort = false;
};
inline constexpr FootButtons kNoFootButtons{false, false, false};
inline constexpr FootButtons kBackOnly{true, false, false};
inline constexpr FootButtons kAllFootButtons{true, true, true};

class WizardPage {
public:
    virtual ~WizardPage() = default;

    // False: the page has nothing to show this session and is passed over,
    // as if Proceed (or, coming back, Back) had been pressed on it.
    virtual bool Shows() const { return true; }
    // Shows the page, coming from the page `from`, after the page left was
    // hidden. False: it turned out to have nothing to show after all.
    virtual bool Enter(PageId from) = 0;
    // Back pressed: what was typed on the page is dropped.
    virtual void Back() {}
    // Proceed pressed: the page takes what was typed. False: what was typed
    // cannot be taken; the page said why and stays.
    virtual bool Proceed() { return true; }
    // The controls the page shows, which the Wizard hides when it is left.
    // Rows made on entry are the page's own to free.
    virtual std::vector<ui::TControl*> Controls() const = 0;
    virtual FootButtons Buttons() const = 0;
};

}  // namespace harbex::wizard
