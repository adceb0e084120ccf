#pragma once
// Every window of the tool, made fresh, for the tests that hold one rule
// against all of them, and the fixture they share: the model window exists,
// since the IBFM window names the model chosen at start.
#include <functional>
#include <memory>
#include <vector>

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
#include "ShellFixture.h"
#include "Zapisnik.h"

struct WindowRow {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
};

template <typename Form>
std::unique_ptr<QDialog> MakeWindow()
{
    return std::make_unique<Form>();
}

inline const std::vector<WindowRow>& AllWindows()
{
    static const std::vector<WindowRow> rows = {
        {"FormMenuBase", MakeWindow<TFormMenuBase>},
        {"FormFP", MakeWindow<TFormFP>},
        {"FormYellowMsg", MakeWindow<TFormYellowMsg>},
        {"FormLogin", MakeWindow<TFormLogin>},
        {"FormFiskalizacija", MakeWindow<TFormFiskalizacija>},
        {"FormIbfmFPNumber", MakeWindow<TFormIbfmFPNumber>},
        {"FormPib", MakeWindow<TFormPib>},
        {"FormPorezi", MakeWindow<TFormPorezi>},
        {"FormVreme", MakeWindow<TFormVreme>},
        {"FormZaglavlja", MakeWindow<TFormZaglavlja>},
        {"FormLogo",
         [] {
             auto logo = std::make_unique<TFormLogo>();
             logo->OpenDialog1.Run = [](const QString&) { return QString(); };  // never a real file dialog
             return std::unique_ptr<QDialog>(std::move(logo));
         }},
        {"FormSetGTP", MakeWindow<TFormSetGTP>},
        {"FormProfile",
         [] {
             auto profile = std::make_unique<TFormProfile>();
             profile->OpenFile = [](const QString&) { return QString(); };  // never a real file dialog
             profile->SaveFile = [](const QString&) { return QString(); };
             return std::unique_ptr<QDialog>(std::move(profile));
         }},
        {"FormServMenuFisk", MakeWindow<TFormServMenuFisk>},
        {"FormServMenuPodes", MakeWindow<TFormServMenuPodes>},
        {"FormServMenuArt", MakeWindow<TFormServMenuArt>},
        {"FormServMenuGPRS", MakeWindow<TFormServMenuGPRS>},
        {"FormServMenuTest", MakeWindow<TFormServMenuTest>},
        {"FormServMenuIzv", MakeWindow<TFormServMenuIzv>},
        {"FormOtvoriFioku", MakeWindow<TFormOtvoriFioku>},
        {"FormParamCmd73", MakeWindow<TFormParamCmd73>},
        {"FormParam", MakeWindow<TFormParam>},
        {"FormServInputPLU", MakeWindow<TFormServInputPLU>},
        {"FormServDisp", MakeWindow<TFormServDisp>},
        {"FormServArt", MakeWindow<TFormServArt>},
        {"FormSetGPRS", MakeWindow<TFormSetGPRS>},
        {"FormZapisnik", MakeWindow<TFormZapisnik>},
    };
    return rows;
}

class AllWindowsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        login = std::make_unique<TFormLogin>();
        savedLogin_ = FormLogin;
        FormLogin = login.get();
    }
    void TearDown() override
    {
        FormLogin = savedLogin_;
        login.reset();
        ShellTest::TearDown();
    }

    std::unique_ptr<TFormLogin> login;

private:
    TFormLogin* savedLogin_ = nullptr;
};
