// a, m, u, f (add, move, update, freshen) and d (delete): one rewrite of the archive each.
#include "lha/archiver/tool/tool_context.h"

namespace vlx::lzh {

int RunAdd(ToolContext& context, char command, const std::vector<std::string>& rest) {
  AddRequest request;
  request.archive = context.archive;
  request.shownName = context.shownName;
  request.mode = command == 'm'   ? AddMode::kMove
                 : command == 'u' ? AddMode::kUpdate
                 : command == 'f' ? AddMode::kFreshen
                                  : AddMode::kAdd;
  request.names = rest;
  request.namesFrom = context.environment.namesFrom;
  return context.StatusOf(AddFiles(request, context));
}

int RunDelete(ToolContext& context, const std::vector<std::string>& rest) {
  return context.StatusOf(DeleteMembers({context.archive, context.shownName, rest}, context));
}

}  // namespace vlx::lzh
