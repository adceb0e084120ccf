#pragma once
// Every window of the tool, one row each: its class, its global pointer and
// its object name. The program creates them in this order (the main window
// first) and destroys them in the reverse order; the window tests make each
// one fresh and hold every rule against all of them. A new window joins the
// tool with a row here and the menu key that opens it.
#include <QDialog>
#include <memory>
#include <type_traits>

#include "Dialogs.h"
#include "MainTivalo.h"
#include "P00_FP.h"
#include "P00_MenuBase.h"
#include "P00_YellowMsg.h"
#include "P04_Param.h"
#include "P04_ParamCmd73.h"
#include "P10_Fiskalizacija.h"
#include "P10_IbfmFMNumber.h"
#include "P10_Login.h"
#include "P10_Pib.h"
#include "P10_ServArt.h"
#include "P10_ServDisp.h"
#include "P10_ServInputPLU.h"
#include "P10_ServMenuArt.h"
#include "P10_ServMenuFisk.h"
#include "P10_ServMenuGPRS.h"
#include "P10_ServMenuIzv.h"
#include "P10_ServMenuPodes.h"
#include "P10_ServMenuTest.h"
#include "P11_Logo.h"
#include "P11_Porezi.h"
#include "P11_Vreme.h"
#include "P11_Zaglavlja.h"
#include "P12_OtvoriFioku.h"
#include "P13_SetGPRS.h"
#include "P13_SetGTP.h"
#include "ProfileWindow.h"
#include "ServiceBookWindow.h"
#include "Zapisnik.h"

struct WindowKind {
    const char* name;                     // the object name, and the global pointer's name
    std::unique_ptr<QDialog> (*make)();  // a fresh window, owned by the caller; null for the main window
    void (*create)();                     // the program's window, into its global pointer
    void (*destroy)();                    // deletes it and clears the pointer
};

// Every window is handed the program's command layer and dialogs when it is
// made; no window reaches for them itself.
template <typename Form>
Form* MakeWindow()
{
    return new Form(AppPrinter(), AppDialogs());
}

template <typename Form, Form*& Global>
constexpr WindowKind Window(const char* name)
{
    WindowKind kind{name, nullptr, [] { Global = MakeWindow<Form>(); }, [] {
                        delete Global;
                        Global = nullptr;
                    }};
    if constexpr (std::is_base_of_v<QDialog, Form>)
        kind.make = [] { return std::unique_ptr<QDialog>(MakeWindow<Form>()); };
    return kind;
}

inline constexpr WindowKind Windows[] = {
    Window<TFormMainTivalo, FormMainTivalo>("FormMainTivalo"),
    Window<TFormFP, FormFP>("FormFP"),
    Window<TFormPib, FormPib>("FormPib"),
    Window<TFormFiskalizacija, FormFiskalizacija>("FormFiskalizacija"),
    Window<TFormVreme, FormVreme>("FormVreme"),
    Window<TFormZaglavlja, FormZaglavlja>("FormZaglavlja"),
    Window<TFormParam, FormParam>("FormParam"),
    Window<TFormIbfmFPNumber, FormIbfmFPNumber>("FormIbfmFPNumber"),
    Window<TFormMenuBase, FormMenuBase>("FormMenuBase"),
    Window<TFormServMenuFisk, FormServMenuFisk>("FormServMenuFisk"),
    Window<TFormPorezi, FormPorezi>("FormPorezi"),
    Window<TFormServMenuTest, FormServMenuTest>("FormServMenuTest"),
    Window<TFormServMenuIzv, FormServMenuIzv>("FormServMenuIzv"),
    Window<TFormServMenuArt, FormServMenuArt>("FormServMenuArt"),
    Window<TFormServArt, FormServArt>("FormServArt"),
    Window<TFormServInputPLU, FormServInputPLU>("FormServInputPLU"),
    Window<TFormServDisp, FormServDisp>("FormServDisp"),
    Window<TFormParamCmd73, FormParamCmd73>("FormParamCmd73"),
    Window<TFormServMenuPodes, FormServMenuPodes>("FormServMenuPodes"),
    Window<TFormYellowMsg, FormYellowMsg>("FormYellowMsg"),
    Window<TFormOtvoriFioku, FormOtvoriFioku>("FormOtvoriFioku"),
    Window<TFormLogin, FormLogin>("FormLogin"),
    Window<TFormServMenuGPRS, FormServMenuGPRS>("FormServMenuGPRS"),
    Window<TFormSetGPRS, FormSetGPRS>("FormSetGPRS"),
    Window<TFormSetGTP, FormSetGTP>("FormSetGTP"),
    Window<TFormLogo, FormLogo>("FormLogo"),
    Window<TFormProfile, FormProfile>("FormProfile"),
    Window<TFormZapisnik, FormZapisnik>("FormZapisnik"),
    Window<TFormServiceBook, FormServiceBook>("FormServiceBook"),
};
