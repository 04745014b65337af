#include "checkout/show_me.h"

#include <dlfcn.h>

#include <filesystem>
#include <iterator>
#include <system_error>

#include "rovenna/error.h"

namespace rovenna {
namespace {

// The figure names in the order of a checkout, without "欢唱费", then the two
// service-fee rates that the service-fee formulas receive.
constexpr const char* kFigureNames[] = {
    "房间费应收",   "最低消费",     "赠送",         "零点",         "退换",       "退赠",
    "酒水费应收",   "最低消费内",   "最低消费外",   "补齐消费",     "允许打折酒水", "禁止打折酒水",
    "收服务费酒水", "免服务费酒水", "酒水服务费",   "房间服务费",   "服务费应收", "房间折扣",
    "房间折扣额",   "房间折后应收", "酒水折扣",     "酒水折扣额",   "酒水折后应收", "应收总额",
    "折后总额",     "员工房费折扣", "员工酒水费折扣", "员工全额折扣", "折让金额",   "其它费用",
    "代收金额",     "预付金额",     "抹零",         "实收总额",     "全额折扣",   "全额折扣额",
    "酒水服务费比例", "房间服务费比例",
};
static_assert(std::size(kFigureNames) == 38);

}  // namespace

Value ShowMe(CollectionRef& my_out, std::string& my_path) {
  Value result;
  if (!my_out) RaiseError(kErrObjectNotSet);
  for (const char* name : kFigureNames) my_out->Add(Value(name));
  my_path = ComponentFolder();
  return result;
}

std::string ComponentFolder() {
  namespace fs = std::filesystem;
  // The file that holds this function: the shared object when the library
  // is loaded as one, otherwise the program it is linked into.
  fs::path file;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ComponentFolder), &info) != 0 && info.dli_fname != nullptr &&
      fs::path(info.dli_fname).is_absolute()) {
    file = info.dli_fname;
  } else {
    std::error_code error;
    file = fs::read_symlink("/proc/self/exe", error);
    if (error) return fs::current_path(error).string();
  }
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(file, error);
  if (!error) file = canonical;
  return file.parent_path().string();
}

}  // namespace rovenna
