// A console for tests: input from a string, output kept as text.
#pragma once

#include <string>

#include "regtool/console.h"

namespace kyrc {

// Text and prompts go into the one string out in call order. A prompt gets "<flush>" in place of a
// line end, so a comparison also shows which of the two calls wrote it.
class FakeConsole : public Console {
public:
    explicit FakeConsole(std::string input = "", InputEncoding encoding = InputEncoding::Utf8)
        : input_(std::move(input)), encoding_(encoding) {}

    void WriteLine(const std::string& utf8) override { out += utf8 + "\n"; }
    void WritePrompt(const std::string& utf8) override { out += utf8 + "<flush>"; }
    int ReadByte() override {
        if (pos_ >= input_.size()) return -1;
        // Without the cast a byte such as 0xFF could come out as -1, the mark for the end of
        // input.
        return static_cast<unsigned char>(input_[pos_++]);
    }
    std::string DecodeInput(const std::string& bytes) const override { return bytes; }
    InputEncoding Encoding() const override { return encoding_; }

    size_t consumed() const { return pos_; }

    std::string out;

private:
    std::string input_;
    InputEncoding encoding_;
    size_t pos_ = 0;
};

}  // namespace kyrc
