// The converter and remover: one menu, at most one command, one result line per run.
#pragma once

#include <string>
#include <vector>

#include "core/registry.h"
#include "regtool/console.h"

namespace kyrc {

constexpr const char* kPredecessorKey = "Software\\QAV Soft\\Ulvo Changer";
constexpr const char* kSettingsKey = "Software\\QAV Soft\\KYRC";

namespace regtool_text {
constexpr const char* kPrompt = "処理を選んでください : ";
constexpr const char* kBadCommand = "正しいコマンドではありません。";
constexpr const char* kNoPredecessorToMove = "UlvoChangerの登録情報がありません。処理を中断します。";
constexpr const char* kSettingsExist =
    "ZADAzirodoの登録情報が既に存在しますので、処理を中断します。";
constexpr const char* kMoved = "処理は完了しました。";
constexpr const char* kNoPredecessor = "UlvoChangerの登録情報はありません。";
constexpr const char* kNoSettings = "ZADAzirodoの登録情報はありません。";
constexpr const char* kDeleted = "レジストリは正しく削除されました。";
constexpr const char* kDeleteFailed = "削除に失敗しました。";
}  // namespace regtool_text

// The menu lines shown before the prompt.
const std::vector<std::string>& ScreenLines();

class RegTool {
public:
    RegTool(Registry& registry, Console& console) : registry_(registry), console_(console) {}

    // Shows the menu, reads the choice and runs it. Errors (input, registry) propagate.
    void Run();
    void RunCommand(int32_t command);

    void MigrateSettings();
    void DeletePredecessorSettings();
    void DeleteOwnSettings();

private:
    void DeleteSettings(const char* key, const char* absent_line);

    Registry& registry_;
    Console& console_;
};

// The whole program: runs the tool, reports an error on the console. Returns the exit status.
int RunRegTool(Registry& registry, Console& console);

}  // namespace kyrc
