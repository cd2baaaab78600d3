// The help file: topics in a small UTF-8 text format, found by context number, keyword or
// words of their text.
//
//   ## comment
//   #title <title of the topics window>
//   #group <heading>                  later topics belong to this contents heading
//   #topic <number> <title>           starts a topic; numbers are unique, 0 and up
//   #keywords <word>; <word>; ...     index entries of the current topic
//   any other line                    the topic's text; blank lines part paragraphs
#pragma once

#include <string>
#include <vector>

#include "core/errors.h"

namespace kyrc {

// A help file that cannot be read or does not follow the format; what() names the line.
class EHelpFileError : public Error {
public:
    using Error::Error;
};

struct HelpTopic {
    int context = 0;
    std::string title;
    std::string group;                  // contents heading, "" before the first #group
    std::vector<std::string> keywords;  // as written
    std::string text;                   // lines joined with "\n", outer blank lines dropped
};

struct HelpIndexEntry {
    std::string keyword;
    std::vector<int> contexts;  // topics in file order
};

class HelpFile {
public:
    // Throws EHelpFileError.
    static HelpFile Parse(const std::string& text);

    const std::string& Title() const { return title_; }
    const std::vector<HelpTopic>& Topics() const { return topics_; }
    // nullptr when no topic has that number.
    const HelpTopic* Find(int context) const;

    // Index entries whose keyword contains filter (ASCII letters without regard to case),
    // sorted by keyword; every entry for an empty filter.
    std::vector<HelpIndexEntry> Index(const std::string& filter) const;
    // Topics, in file order, whose title or text holds every blank-separated word of query
    // (ASCII letters without regard to case); none for a blank query.
    std::vector<int> Search(const std::string& query) const;

private:
    std::string title_;
    std::vector<HelpTopic> topics_;
};

}  // namespace kyrc
