// e and x (extract with the directories) and t (decode and check, writing nothing).
#include <unistd.h>

#include "lha/archiver/tool/tool_context.h"

namespace vlx::lzh {

int RunExtract(ToolContext& context, std::vector<std::string> rest, bool testOnly) {
  ExtractRequest request;
  request.archive = context.archive;
  request.shownName = context.shownName;
  request.testOnly = testOnly;
  // A first word ending in "/" is the target directory.
  if (!testOnly && !rest.empty() && !rest.front().empty() && rest.front().back() == '/') {
    request.directory = rest.front();
    rest.erase(rest.begin());
  }
  request.names = std::move(rest);
  // A terminal shows the progress and needs the total.
  request.wantTotal = !context.quiet && ::isatty(STDERR_FILENO);
  return context.StatusOf(ExtractMembers(request, context));
}

}  // namespace vlx::lzh
