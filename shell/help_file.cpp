/*
 * Reads the help text format into topics and answers lookups on them. Parse goes through the
 * source once, line by line, with the current topic and group as its state, and throws at the
 * first line that breaks the format, so no half-read file gets out. Find, Index and Search then
 * scan the topics in file order without changing them, and hand out context numbers as the key
 * back to Find.
 */
#include "shell/help_file.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "core/text.h"

namespace kyrc {

namespace {

const std::string kIdeographicSpace = "\xE3\x80\x80";  // U+3000

std::string Trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// An empty needle is found in any string, which is how an empty filter lists the whole index.
bool Contains(const std::string& haystack, const std::string& needle) {
    return UpperAscii(haystack).find(UpperAscii(needle)) != std::string::npos;
}

[[noreturn]] void Fail(int line, const std::string& what) {
    throw EHelpFileError("ヘルプファイルの " + std::to_string(line) + " 行目: " + what);
}

void FinishTopic(HelpTopic& topic) {
    // Strips newlines only, so an outer line holding blanks stays. Text made of newlines alone
    // ends up empty in the first loop.
    std::string& t = topic.text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    size_t lead = 0;
    while (lead < t.size() && t[lead] == '\n') ++lead;
    t.erase(0, lead);
}

// "#name rest" -> name and rest; name empty for a line that is no directive.
void SplitDirective(const std::string& line, std::string& name, std::string& rest) {
    name.clear();
    rest.clear();
    if (line.empty() || line[0] != '#') return;
    // The name ends at the first character that is not a letter: "#topic 12 Start" gives "topic"
    // and "12 Start". "#1" gives an empty name, which Parse reports as an error.
    size_t end = 1;
    while (end < line.size() && std::isalpha(static_cast<unsigned char>(line[end]))) ++end;
    name = line.substr(1, end - 1);
    rest = Trim(line.substr(end));
}

std::vector<std::string> SplitWords(std::string query) {
    for (size_t p; (p = query.find(kIdeographicSpace)) != std::string::npos;)
        query.replace(p, kIdeographicSpace.size(), " ");
    std::vector<std::string> words;
    std::string word;
    // The added blank ends the last word, which would otherwise never be stored.
    for (char c : query + ' ') {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

}  // namespace

HelpFile HelpFile::Parse(const std::string& source) {
    std::string text = source;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);

    HelpFile file;
    std::set<int> numbers;
    std::string group;
    // Points into file.topics_, whose elements may move when it grows. It is therefore finished
    // before each push_back and set anew right after it.
    HelpTopic* topic = nullptr;
    int line_no = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // Also steps past the end when the last line has no newline, which ends the loop.
        pos = end + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line that changes on the way to UTF-16 and back is refused. This comes before comments
        // are skipped, so they must pass too.
        if (Utf16ToUtf8(Utf8ToUtf16(line)) != line) Fail(line_no, "UTF-8 ではない文字があります。");
        if (line.compare(0, 2, "##") == 0) continue;

        std::string name, rest;
        SplitDirective(line, name, rest);
        if (name.empty() && !line.empty() && line[0] == '#') Fail(line_no, "指令がありません。");
        if (name.empty()) {
            if (!topic) {
                if (Trim(line).empty()) continue;
                Fail(line_no, "#topic より前に本文があります。");
            }
            topic->text += line;
            topic->text += '\n';
        } else if (name == "title") {
            if (rest.empty()) Fail(line_no, "#title に題名がありません。");
            file.title_ = rest;
        } else if (name == "group") {
            if (rest.empty()) Fail(line_no, "#group に見出しがありません。");
            group = rest;
        } else if (name == "topic") {
            size_t digits = 0;
            while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])))
                ++digits;
            // Nine digits at most keep the number within int, so stoi cannot overflow.
            if (digits == 0 || digits > 9) Fail(line_no, "#topic の番号が正しくありません。");
            const int number = std::stoi(rest.substr(0, digits));
            const std::string title = Trim(rest.substr(digits));
            // A blank must follow the number: "12 Start" passes, "12Start" does not.
            if (title.empty() || (rest[digits] != ' ' && rest[digits] != '\t'))
                Fail(line_no, "#topic に番号と題名が必要です。");
            if (!numbers.insert(number).second)
                Fail(line_no, "トピック番号 " + std::to_string(number) + " が重複しています。");
            if (topic) FinishTopic(*topic);
            file.topics_.push_back(HelpTopic{number, title, group, {}, ""});
            topic = &file.topics_.back();
        } else if (name == "keywords") {
            if (!topic) Fail(line_no, "#keywords が #topic の外にあります。");
            size_t start = 0;
            // The last word sets start to size + 1, which ends the loop. "a; ;b" gives "a" and
            // "b", as empty words are dropped. A second #keywords line adds to the first.
            while (start <= rest.size()) {
                size_t semi = rest.find(';', start);
                if (semi == std::string::npos) semi = rest.size();
                const std::string word = Trim(rest.substr(start, semi - start));
                if (!word.empty()) topic->keywords.push_back(word);
                start = semi + 1;
            }
        } else {
            Fail(line_no, "不明な指令 #" + name + " です。");
        }
    }
    if (topic) FinishTopic(*topic);
    // A parsed file thus has at least one topic; the topics window relies on this when it takes
    // Topics().front().
    if (file.topics_.empty()) throw EHelpFileError("ヘルプファイルにトピックがありません。");
    if (file.title_.empty()) file.title_ = "ヘルプ";
    return file;
}

const HelpTopic* HelpFile::Find(int context) const {
    for (const HelpTopic& t : topics_)
        if (t.context == context) return &t;
    return nullptr;
}

std::vector<HelpIndexEntry> HelpFile::Index(const std::string& filter) const {
    // The map sorts by bytes and keeps case apart, so "Print" and "print" are two entries though a
    // filter matches both.
    std::map<std::string, std::vector<int>> entries;
    for (const HelpTopic& t : topics_) {
        for (const std::string& k : t.keywords) {
            if (!Contains(k, filter)) continue;
            std::vector<int>& contexts = entries[k];
            // A topic that lists the same keyword twice counts once.
            if (std::find(contexts.begin(), contexts.end(), t.context) == contexts.end())
                contexts.push_back(t.context);
        }
    }
    std::vector<HelpIndexEntry> out;
    for (auto& e : entries) out.push_back(HelpIndexEntry{e.first, std::move(e.second)});
    return out;
}

std::vector<int> HelpFile::Search(const std::string& query) const {
    const std::vector<std::string> words = SplitWords(query);
    std::vector<int> out;
    if (words.empty()) return out;
    for (const HelpTopic& t : topics_) {
        // The newline keeps a word from matching across the end of the title and the start of the
        // text.
        const std::string all = t.title + "\n" + t.text;
        if (std::all_of(words.begin(), words.end(),
                        [&](const std::string& w) { return Contains(all, w); }))
            out.push_back(t.context);
    }
    return out;
}

}  // namespace kyrc
