#include <util/dict.h>

namespace Zq {

template class DictBase<StringDict, String, String>;
template class Dict<String, String>;

} // namespace Zq
