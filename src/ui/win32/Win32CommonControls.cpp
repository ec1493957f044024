/*
 * Loads comctl32.dll on first use and looks up its functions by name. Comctl() does this once, in
 * the initialiser of a static, and returns the same table from then on. A missing library or
 * function leaves a null pointer, which Loaded() reports.
 */
#include "ui/win32/Win32CommonControls.h"

namespace harbex::ui::win32 {
namespace {

template <typename Function>
void Bind(HMODULE module, const char* name, Function& function) {
    function = module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

const CommonControls& Comctl() {
    static const CommonControls controls = [] {
        CommonControls c;
        HMODULE module = LoadLibraryA("comctl32.dll");
        Bind(module, "InitCommonControlsEx", c.InitCommonControlsEx);
        Bind(module, "ImageList_Create", c.ImageList_Create);
        Bind(module, "ImageList_AddMasked", c.ImageList_AddMasked);
        Bind(module, "ImageList_Destroy", c.ImageList_Destroy);
        Bind(module, "ImageList_GetImageCount", c.ImageList_GetImageCount);
        // Null when the library is missing, so the class is registered only if the function was
        // found.
        if (c.InitCommonControlsEx) {
            INITCOMMONCONTROLSEX init{sizeof init, ICC_TREEVIEW_CLASSES};
            c.InitCommonControlsEx(&init);
        }
        return c;
    }();
    return controls;
}

}  // namespace harbex::ui::win32
