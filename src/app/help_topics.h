#pragma once
// The help topics: fixed context numbers, each with its page among the help pages
// (resources/help/, in the Qt resources under ":/help/"). Context 0 is the contents page.
#include <span>
#include <string>

namespace vlx {

struct HelpTopic {
  int context;
  const char* title;  // UTF-8, as the page's heading
};

// Every context number the dialogs and windows open, in the order of the contents page.
std::span<const HelpTopic> HelpTopics();

// The page's file name inside the help directory: "index.html" for 0, "<context>.html"
// for a known topic, empty for a number without a topic.
std::string HelpPageFile(int context);

// The same as a path below the resource root: "help/index.html", "help/1002.html", ...
std::string HelpPagePath(int context);

}  // namespace vlx
