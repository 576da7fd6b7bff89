/*
 * Checks when intrusive pointers destroy their object, and that the count belongs to the object
 * and not to its value.
 */
#include <util/ref_count.h>

#include <gtest/gtest.h>

#include <memory>

namespace Zq {
namespace {

struct Node : RefCountBase {
    // A weak_ptr to this member tells a test whether the node is still alive.
    std::shared_ptr<int> life = std::make_shared<int>();
    IntrusivePtr<Node> child;
};

TEST(RefCountTest, AnObjectDiesWithItsLastPointer)
{
    IntrusivePtr<Node> first(new Node);
    const std::weak_ptr<int> life = first->life;
    IntrusivePtr<RefCountBase> second = first;
    // Assigning the pointer already held must not release the object first.
    first = first.get();
    EXPECT_EQ(first->ref_count(), 2);
    first.reset();
    EXPECT_FALSE(life.expired());
    second = first;
    EXPECT_TRUE(life.expired());
}

TEST(RefCountTest, APointerCanStepToTheChildOfItsObject)
{
    IntrusivePtr<Node> node(new Node);
    node->child = new Node;
    const std::weak_ptr<int> parent = node->life, child = node->child->life;
    // The source of the assignment lies inside the parent that it destroys, so the child must be
    // retained before the parent is released.
    node = node->child;
    EXPECT_TRUE(parent.expired());
    EXPECT_FALSE(child.expired());
}

TEST(RefCountTest, CopyingAnObjectDoesNotCopyItsCount)
{
    const IntrusivePtr<Node> held(new Node);
    Node copy = *held;
    EXPECT_EQ(copy.ref_count(), 0);
    *held = copy;
    // Had the assignment copied the count, it would now be 0 while held still points here.
    EXPECT_EQ(held->ref_count(), 1);
}

} // namespace
} // namespace Zq
