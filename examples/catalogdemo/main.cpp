// Stores a tree of product groups in ./catalogdemo.db, then deletes it in a second session.

#include "product.h"
#include "product_group.h"

#include <orm/engine.h>
#include <util/logging.h>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

void create_tables(Zq::Engine &engine)
{
    try {
        engine.create_schema(Zq::theSchema(), false);
        std::cerr << "Schema created\n";
    } catch (const Zq::DBError &) {
        std::cerr << "Schema already exists\n";
    }
}

// Returns the id that the database gave to the root.
Zq::LongInt store_tree(Zq::Engine &engine)
{
    Zq::Session session(Zq::theSchema(), &engine);

    ProductGroup::Holder root(session);
    root->name = "Group1";

    ProductGroup::Holder first_child(session);
    first_child->name = "Group2";
    first_child->parent = root;

    ProductGroup::Holder second_child(session);
    second_child->name = "Group3";
    second_child->parent = root;

    Product::Holder product(session);
    product->name = "Product1";
    product->price = Zq::Decimal("1.00");
    product->parent = first_child;

    session.commit();
    return root->id;
}

void delete_tree(Zq::Engine &engine, Zq::LongInt root_id)
{
    Zq::Session session(Zq::theSchema(), &engine);

    // A missing parent shows as an object whose key is null.
    ProductGroup::Holder root(session, root_id);
    std::cout << root->parent->id.is_null() << std::endl;

    root->delete_object();
    session.commit();
}

} // namespace

int main()
{
    Zq::LogAppender appender(std::cerr, 0);
    try {
        Zq::Engine engine(Zq::Engine::READ_WRITE,
                          std::make_unique<Zq::SqlConnection>("sqlite+sqlite://./catalogdemo.db"));
        engine.set_echo(true);
        engine.set_logger(std::make_unique<Zq::Logger>(&appender));

        Zq::init_schema();
        create_tables(engine);
        delete_tree(engine, store_tree(engine));
        return EXIT_SUCCESS;
    } catch (const std::exception &error) {
        std::cout << "exception: " << error.what() << std::endl;
        return EXIT_FAILURE;
    }
}
