#pragma once
// The articles windows on the virtual printer: the menu, the number window
// and the test article window, the main window for the model choice, and a
// printer of the chosen model.
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnswerPort.h"
#include "MainTivalo.h"
#include "P10_ServArt.h"
#include "P10_ServInputPLU.h"
#include "P10_ServMenuArt.h"
#include "ShellFixture.h"

class ArticlesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        art = &Own(FormServArt);
        input = &Own(FormServInputPLU);
        menu = &Own(FormServMenuArt);
        active = &port;
    }

    // A fresh printer of model fpType (FPModels order), chosen in the main window.
    void UseModel(int fpType)
    {
        main->FPType = fpType;
        modelPort = std::make_unique<fpsim::SimPort>(fpsim::SimPort::Timing::Instant, fpsim::Models()[fpType]);
        active = modelPort.get();
        UsePort(*active);
    }

    fpsim::PrinterModel& P() { return active->Model(); }

    // Commands the printer carried out since the last Forget(), as "cmd data".
    std::vector<std::string> Sent()
    {
        std::vector<std::string> out;
        for (const auto& r : active->Printer().Commands())
            out.push_back(std::to_string(r.cmd) + (r.data.empty() ? "" : " " + r.data));
        return out;
    }
    int CountSent(const std::string& prefix)
    {
        int n = 0;
        for (const std::string& s : Sent())
            n += s.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    int Count(const std::string& exact)
    {
        int n = 0;
        for (const std::string& s : Sent())
            n += s == exact;
        return n;
    }
    void Forget() { active->Printer().ClearCommands(); }

    // Articles 1.. in the printer, named as the tool never names them.
    void PutArticles(std::initializer_list<int> plus)
    {
        for (int plu : plus) {
            fpsim::Article a;
            a.tax = 1;
            a.price = 250;
            a.name = "Artikal " + std::to_string(plu);
            P().PutArticle(plu, a);
        }
    }

    // From the k-th frame of command cmd on (counted from 1), the printer is silent.
    void SilentFrom(int cmd, int k)
    {
        if (k > 1)
            active->Faults().AddFor(cmd, fpsim::Fault::None(), k - 1);
        active->Faults().AddFor(cmd, fpsim::Fault::Silence(), 1000000);
    }

    // The number window answers with these keys typed into it (then Enter,
    // unless the keys end with Esc).
    void TypeInNumberWindow(const QString& digits, bool storno = true, bool escape = false)
    {
        dialogs.onShow = [this, digits, storno, escape](QDialog& w) {
            if (&w != input)
                return int(Dialogs::ResultOk);
            QTest::keyClicks(input->EditPLU, digits);
            if (!storno)
                input->CBStorno->setChecked(false);
            QTest::keyClick(&w, escape ? Qt::Key_Escape : Qt::Key_Return);
            return w.result();
        };
    }

    std::vector<QString> BoxTexts() const
    {
        std::vector<QString> out;
        for (const auto& b : dialogs.boxes)
            out.push_back(b.text);
        return out;
    }

    TFormServArt* art = nullptr;
    TFormServInputPLU* input = nullptr;
    TFormServMenuArt* menu = nullptr;
    std::unique_ptr<fpsim::SimPort> modelPort;
    fpsim::SimPort* active = nullptr;
};

// A printer that answers by a rule: each request frame gets the rule's reply
// text for its command and data, with clear status.
class RulePort : public AnswerPort {
public:
    explicit RulePort(std::function<std::string(int, const std::string&)> rule) : rule_(std::move(rule)) {}
    int Write(const void* buffer, int count) override
    {
        WireFrame::Request r;
        if (WireFrame::ParseRequest(static_cast<const std::uint8_t*>(buffer), count, r) && answers.empty())
            Say(rule_(r.cmd, std::string(r.data, r.data + r.dataLen)));
        return AnswerPort::Write(buffer, count);
    }

private:
    std::function<std::string(int, const std::string&)> rule_;
};
