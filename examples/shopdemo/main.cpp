// Asks for an order and its client, stores both in ./shopdemo.db, and prints the order as XML.

#include "client.h"
#include "order.h"

#include <util/logging.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace {

// Takes one order at the console and follows it from input to storage. main() opens the session,
// exports the schema as XML and DDL, and makes sure of the tables before take_order() fills an
// order and a client, links them and commits. Input is read word by word, split at white space.
// Exceptions that leave these steps end in main(), which prints them and returns a failure code.
std::string read_word()
{
    std::string word;
    std::cin >> word;
    return word;
}

void create_tables(Zq::Session &session)
{
    try {
        // With false, errors are not ignored: tables left by an earlier run raise a DBError, after
        // which the program carries on with them.
        session.create_schema(false);
        std::cerr << "Schema created\n";
    } catch (const Zq::DBError &) {
        std::cerr << "Schema already exists\n";
    }
}

void take_order(Zq::Session &session)
{
    Order::Holder order;
    std::cout << "Enter order amount: \n";
    order->total_sum = Zq::Decimal(read_word());

    Client::Holder client;
    std::cout << "Enter name, email: \n";
    const std::string name = read_word();
    const std::string email = read_word();
    client->name = name;
    client->email = email;
    client->dt = Zq::now();

    std::cout << "Order amount to be paid: " << order->amount_to_pay() << std::endl;
    // Three quarters count as paid: for an entered 80 the receipt is 60, so the first line shows
    // 80 and the next 20.
    order->receipt_sum = order->total_sum.value() * Zq::Decimal("0.75");
    std::cout << "Order amount still to be paid: " << order->amount_to_pay() << std::endl;
    std::cout << "Client's info: " << client->info() << std::endl;

    std::cout << "Client's orders count: " << client->orders.size() << std::endl;
    // The count is printed on both sides of this assignment to show what it does to the client's
    // list, before anything is saved.
    order->owner = client;
    std::cout << "Client's orders count: " << client->orders.size() << std::endl;

    // The client is inserted first all the same, and its new id goes into the order.
    order->save(session);
    client->save(session);
    session.commit();

    std::cout << order->xmlize(1, "")->serialize() << std::endl;
}

} // namespace

int main()
{
    // Stands outside the try block, so it outlives the session whose logger points to it.
    Zq::LogAppender appender(std::cerr, 0);
    try {
        Zq::Session session(Zq::init_schema(), "sqlite+sqlite://./shopdemo.db");
        session.schema().export_xml("shopdemo_new.xml");
        session.schema().export_ddl("shopdemo_new.sql", "SQLITE");
        session.set_logger(std::make_unique<Zq::Logger>(&appender));

        create_tables(session);
        take_order(session);
        return EXIT_SUCCESS;
    } catch (const std::exception &error) {
        std::cout << "exception: " << error.what() << std::endl;
        return EXIT_FAILURE;
    }
}
