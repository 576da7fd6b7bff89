#include <util/ref_count.h>

namespace Zq {

RefCountBase::~RefCountBase() = default;

void RefCountBase::destroy() const noexcept
{
    delete this;
}

} // namespace Zq
