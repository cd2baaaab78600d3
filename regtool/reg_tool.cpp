/*
 * Runs the menu once: print the lines, read a number, carry out that command and report the
 * outcome on the console. Each command checks that its key exists before touching the registry, so
 * an absent key gives a plain message and not an error. Exceptions from reading or moving pass
 * through RegTool and end in RunRegTool, which prints them and turns them into the exit status.
 */
#include "regtool/reg_tool.h"

#include <exception>

#include "core/errors.h"
#include "regtool/key_ops.h"
#include "regtool/number_reader.h"

namespace kyrc {

const std::vector<std::string>& ScreenLines() {
    static const std::vector<std::string> lines = {
        "",
        "ZADAzirodo　レジストリコンバータ＆リムーバ  ver.1.02",
        "",
        "1: UlvoChanger(ver.1.22以前) -> ZADAzirodo(Ver.1.30以降)",
        "2: UlvoChangerのレジストリ情報を削除",
        "3: ZADAzirodoのレジストリ情報を削除",
        "",
        "9: 終了",
        std::string(67, '-'),
    };
    return lines;
}

void RegTool::Run() {
    for (const auto& line : ScreenLines()) console_.WriteLine(line);
    console_.WritePrompt(regtool_text::kPrompt);
    int32_t command = 0;
    try {
        command = ReadNumber(console_);
    } catch (...) {
        // The user's line end may be missing (piped input): start the report on a new line.
        console_.WriteLine("");
        // Rethrown unchanged, so RunRegTool still prints the original message, now on its own
        // line.
        throw;
    }
    console_.WriteLine("");
    RunCommand(command);
}

void RegTool::RunCommand(int32_t command) {
    switch (command) {
    case 1: MigrateSettings(); break;
    case 2: DeletePredecessorSettings(); break;
    case 3: DeleteOwnSettings(); break;
    case 9: break;
    // An input that ends before any number reads as 0 and lands here too.
    default: console_.WriteLine(regtool_text::kBadCommand); break;
    }
}

void RegTool::MigrateSettings() {
    if (!KeyExists(registry_, kPredecessorKey)) {
        console_.WriteLine(regtool_text::kNoPredecessorToMove);
        return;
    }
    // The destination must be absent, so a move never mixes the old values into existing settings.
    if (KeyExists(registry_, kSettingsKey)) {
        console_.WriteLine(regtool_text::kSettingsExist);
        return;
    }
    MoveKey(registry_, kPredecessorKey, kSettingsKey);
    console_.WriteLine(regtool_text::kMoved);
}

void RegTool::DeletePredecessorSettings() {
    DeleteSettings(kPredecessorKey, regtool_text::kNoPredecessor);
}

void RegTool::DeleteOwnSettings() { DeleteSettings(kSettingsKey, regtool_text::kNoSettings); }

// absent_line is the message for a missing key; the two callers differ only in it and the key.
void RegTool::DeleteSettings(const char* key, const char* absent_line) {
    if (!KeyExists(registry_, key)) {
        console_.WriteLine(absent_line);
        return;
    }
    console_.WriteLine(DeleteKey(registry_, key) ? regtool_text::kDeleted
                                                 : regtool_text::kDeleteFailed);
}

// Only an exception gives 1. An unknown command, a missing key or a failed delete is reported as a
// line and still returns 0.
int RunRegTool(Registry& registry, Console& console) {
    try {
        RegTool(registry, console).Run();
        return 0;
    } catch (const std::exception& e) {
        console.WriteLine(e.what());
    } catch (...) {
        console.WriteLine("予期しないエラーが発生しました。");
    }
    return 1;
}

}  // namespace kyrc
