#pragma once
// A port whose printer answers each request with the next scripted reply
// text and status bytes, echoing the request's sequence and command bytes.
// A silent answer lets the exchange time out on simulated time.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "ScriptedPort.h"
#include "SerialPort.h"
#include "WireFrame.h"

class AnswerPort : public SerialPort {
public:
    struct Answer {
        std::string text;
        std::vector<std::uint8_t> status = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
        bool silent = false;
    };
    struct Request {
        int cmd;
        std::string data;
    };

    std::deque<Answer> answers;     // an empty script answers "" with clear status
    std::vector<Request> requests;  // every frame written, retries included
    bool open = false;
    int opens = 0;
    std::int64_t now = 0;

    void Say(std::string text, std::vector<std::uint8_t> status = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80})
    {
        answers.push_back({std::move(text), std::move(status), false});
    }
    void Silence(int frames = 4)
    {
        for (int i = 0; i < frames; ++i)
            answers.push_back({"", {}, true});
    }

    void Open() override { open = true; ++opens; }
    void Close() override { open = false; }
    bool Connected() const override { return open; }
    std::string Port() const override { return "answer"; }
    void SetPort(const std::string&) override {}
    void ClearBuffer(bool input, bool) override
    {
        if (input)
            pending_.clear();
    }
    int Write(const void* buffer, int count) override
    {
        auto p = static_cast<const std::uint8_t*>(buffer);
        WireFrame::Request r;
        if (WireFrame::ParseRequest(p, count, r)) {
            requests.push_back({r.cmd, std::string(r.data, r.data + r.dataLen)});
            Answer a;
            if (!answers.empty()) {
                a = answers.front();
                answers.pop_front();
            }
            if (!a.silent) {
                auto frame = ReplyFrame(r.seq, r.cmd, a.text, a.status);
                pending_.assign(frame.begin(), frame.end());
            }
        }
        return count;
    }
    int Read(void* buffer, int count) override
    {
        auto out = static_cast<std::uint8_t*>(buffer);
        int got = 0;
        while (got < count && !pending_.empty()) {
            out[got++] = pending_.front();
            pending_.pop_front();
        }
        if (got == 0)
            now += ReadTotalMs(count);
        return got;
    }
    void SetBaudRate(int) override {}
    int BaudRate() const override { return 19200; }
    std::int64_t NowMs() const override { return now; }

private:
    std::deque<std::uint8_t> pending_;
};
