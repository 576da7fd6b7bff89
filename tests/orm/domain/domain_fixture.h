#pragma once

#include "domain/Client.h"
#include "domain/Invoice.h"
#include "domain/Node.h"
#include "domain/Note.h"
#include "domain/Order.h"
#include "support/expect_error.h"
#include "support/shop/session_fixture.h"

namespace Zq {

/// A session on the schema that the generated classes have registered.
class DomainFixture : public SessionFixture {
protected:
    const Schema &default_schema() override { return init_schema(); }

    /// Ann (1) has the orders "a" (1) and "b" (2), and Bob (2) has none.
    void given_ann_and_bob()
    {
        given("T_CLIENT (ID, NAME)", {"1, 'ann'", "2, 'bob'"});
        given("T_ORDER", {"1, 1, 'a', 1.5", "2, 1, 'b', NULL"});
    }
};

} // namespace Zq
