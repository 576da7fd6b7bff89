// The code that docs/guide.md quotes, as a program that works on ./guide.db.

#include "domain/Client.h"
#include "domain/Order.h"

#include <orm/ddl_generator.h>
#include <orm/engine.h>
#include <orm/filters.h>
#include <util/logging.h>

#include <future>
#include <iostream>
#include <memory>
#include <vector>

using namespace Domain;

namespace {

// Walks through the ORM's main uses on one SQLite file: main() has a client and three orders
// stored, then passes the client's id to the steps that read, update and delete it.
// create_objects() comes first because it calls init_schema(), while the later steps take the
// schema from theSchema(). Some functions borrow the session that main() opens; others make their
// own, from this url or on an engine with a connection pool. The last step works on the schema
// alone and writes its DDL in a newly registered SQL dialect.
const Zq::String url = "sqlite+sqlite://./guide.db";

Zq::LongInt create_objects()
{
    Zq::Session session(Zq::init_schema(), url);
    session.create_schema(/*ignore_errors=*/true);
    session.commit(); // so that no later rollback takes the new tables with it

    Client::Holder client(session);
    client->name = "Ada";
    // The amounts are text, so no binary floating point number comes between the literal and the
    // Decimal.
    for (const char *amount : {"30", "12.50", "99.99"}) {
        Order::Holder order(session);
        order->total = Zq::Decimal(amount);
        order->client = client;
    }
    session.commit(); // INSERT INTO client, then INSERT INTO purchase three times
    // The id is read after the commit, when the INSERT has gone out and the client has its key.
    const Zq::LongInt id = client->id;

    return id;
}

void read_and_change(Zq::Session &session, Zq::LongInt id)
{
    Client::Holder client(session, id);        // no statement yet
    std::cout << client->name.value() << '\n'; // SELECT
    // Nothing has set the e-mail yet, so value() gives back its argument instead.
    std::cout << client->email.value("no e-mail") << '\n';
    client->email = "ada@example.com";
    session.commit(); // UPDATE

    std::cout << client->orders.size() << " orders\n"; // SELECT COUNT(*)
    for (Order &order : client->orders)                // SELECT
        std::cout << order.total.value().str() << '\n';

    // begin() is dereferenced without a check, which needs at least one order; create_objects()
    // stored three.
    std::cout << client->orders.begin()->xmlize(1, "")->serialize();
}

void query(Zq::Session &session)
{
    // Of the totals 30, 12.50 and 99.99, the first condition lets 30 and 99.99 through.
    const Zq::Expression large = Order::c.total > 20 && Order::c.placed != Zq::Value();
    Order::ListPtr orders = Order::find(session, large, Order::c.total);
    for (Order &order : *orders)
        std::cout << "large: " << order.total.value().str() << '\n';

    // The id breaks ties, so orders with equal totals come in a fixed sequence.
    const Zq::ExpressionList descending =
        Zq::ExpressionList() << Zq::UnaryOpExpr(/*prefix=*/false, "DESC", Order::c.total)
                             << Order::c.id;
    // ConstExpr marks the pattern as a value; a plain Expression from a string, as used further
    // down, is SQL text.
    const Zq::Expression named_a = Zq::BinaryOpExpr(Client::c.name, "LIKE", Zq::ConstExpr("A%"));
    Client::ListPtr clients = Client::find(session, named_a);
    std::cout << "named A...: " << clients->size() << '\n';
    // The empty Expression sets no condition. front() below needs a result with at least one
    // order.
    orders = Order::find(session, Zq::Expression(), descending);
    std::cout << "largest first: " << orders->front().total.value().str() << '\n';

    // Raw SQL uses the names of the database, purchase and total_sum, not the class and property
    // names. Of the three stored totals it selects 30 and 12.50, in that order.
    const Zq::Expression in_between("purchase.total_sum BETWEEN 10 AND 40");
    orders = Order::find(session, in_between, Zq::Expression("total_sum DESC"));
    for (Order &order : *orders)
        std::cout << "between 10 and 40: " << order.total.value().str() << '\n';

    const Zq::Expression joined = session.schema().join_expr({"client", "purchase"});
    const Zq::Expression filter = Client::c.name == "Ada" && Order::c.total < 20;
    // Each row holds one object per joined table, in the order of the names given to join_expr():
    // row[0] is the client and row[1] the order.
    for (const Zq::ObjectList &row : session.load_collection(joined, filter)) {
        Client client(row[0]);
        Order order(row[1]);
        std::cout << client.name.value() << ": " << order.total.value().str() << '\n';
    }

    Zq::SelectExpr page = Zq::make_select(session.schema(), Zq::Expression("purchase"));
    // Sorted, the three totals are 12.50, 30 and 99.99; skipping two leaves 99.99 alone on the
    // second page.
    page.order_by_(Order::c.total).pager(/*limit=*/2, /*offset=*/2);
    for (const Zq::ObjectList &row : session.load_collection({"purchase"}, page))
        std::cout << "page 2: " << Order(row[0]).total.value().str() << '\n';

    Zq::SelectExpr locked = Zq::make_select(session.schema(), Zq::Expression("purchase"));
    locked.where_(Order::c.total > 10)
        .order_by_(Zq::ExpressionList(Order::c.placed, Order::c.total))
        .pager(/*limit=*/10, /*offset=*/0)
        .for_update(); // dropped on SQLite, which locks the whole database as it writes
    for (const Zq::ObjectList &row : session.load_collection({"purchase"}, locked))
        std::cout << "locked: " << Order(row[0]).total.value().str() << '\n';
    session.commit(); // which ends the locks

    // An aggregate belongs to no domain class, so the engine is asked for the single value
    // directly.
    const Zq::Value highest =
        session.engine()->select1(Zq::Expression("MAX(total_sum)"), Zq::Expression("purchase"));
    std::cout << "highest: " << highest.as_decimal().str() << '\n';
}

void recover_from_an_error(Zq::Session &session)
{
    // The holder stays usable after the failed commit and the rollback: the same client gets its
    // name and goes out with the next commit. An error from that second commit is not caught here
    // and reaches the caller.
    Client::Holder client(session); // without the name that the table demands
    try {
        session.commit();
    } catch (const Zq::DBError &) {
        session.rollback();
        client->name = "Grace";
        session.commit();
    }
    std::cout << "stored at the second attempt: " << client->name.value() << '\n';
}

void work_in_threads()
{
    const Zq::SqlSource source(url);
    auto pool = std::make_unique<Zq::SqlPool>(/*pool_max_size=*/4);
    // The source has to be in the pool under its id, because the engine is given only that id to
    // find it by.
    pool->add_source(source);
    Zq::Engine engine(Zq::Engine::READ_ONLY, std::move(pool), source.id(), /*timeout=*/10);

    // Each thread opens a session of its own; the engine and its pool are what they share.
    const auto count_clients = [&engine] {
        Zq::Session session(Zq::theSchema(), &engine);
        return Client::find(session, Zq::Expression())->size();
    };
    // The futures are declared after the engine, so they are destroyed before it, and a future
    // from std::async waits for its thread. Even if first.get() throws, no thread outlives the
    // engine it refers to.
    auto first = std::async(std::launch::async, count_clients);
    auto second = std::async(std::launch::async, count_clients);

    std::cout << "clients: " << first.get() << ' ' << second.get() << '\n';
}

void do_work_again_where_it_was_lost(Zq::LongInt id)
{
    Zq::SqlSource source(url);
    // The option is set before the source is copied into the pool and before its id is taken.
    source.set("busy_timeout", "10000"); // milliseconds to wait for another connection's lock
    auto pool = std::make_unique<Zq::SqlPool>();
    pool->add_source(source);
    Zq::Engine engine(Zq::Engine::READ_WRITE, std::move(pool), source.id());

    // The session is made inside the try block, so no state of a failed attempt reaches the next
    // one. Repeating the work does no harm, as it sets the same e-mail each time.
    for (int attempt = 1;; ++attempt) {
        try {
            Zq::Session session(Zq::theSchema(), &engine);
            Client::Holder client(session, id);
            client->email = "ada@example.org";
            session.commit();
            return;
        } catch (const Zq::ConnectionLost &) {
            // The server has rolled back; a new session does the work again, on a new connection.
        } catch (const Zq::DBError &error) {
            if (error.native_code() != 5) // SQLite's "database is locked"
                throw;
        }
        // Attempts 1 and 2 go round again; a third lost connection or locked database ends in this
        // error.
        if (attempt == 3)
            throw Zq::DBError("Gave up after three attempts");
    }
}

void delete_with_a_log(Zq::LongInt id)
{
    // Declared before the session, so that it outlives the logger that keeps its address.
    Zq::LogAppender appender(std::cerr);
    Zq::Session session(Zq::theSchema(), url);
    session.set_logger(std::make_unique<Zq::Logger>(&appender));

    Client(session, id).delete_object();
    session.commit();

    std::cout << "orders left: " << Order::find(session, Zq::Expression())->size() << '\n';
}

// Unlike MySQL, MariaDB has sequences.
class MariaDbDialect : public Zq::SqlDialect {
public:
    // The first argument is the name under which export_ddl() later asks for this dialect.
    MariaDbDialect() : SqlDialect("MARIADB", "DUAL", /*has_sequences=*/true) {}

    // In MariaDB, LASTVAL gives the value last generated on the same connection, so a NEXTVAL has
    // to come before it.
    Zq::String seq_curr_value_expr(const Zq::String &seq) override
    {
        return "LASTVAL(" + seq + ")";
    }
    Zq::String seq_next_value_expr(const Zq::String &seq) override
    {
        return "NEXTVAL(" + seq + ")";
    }
    Zq::String sequence_create_stmt(const Zq::String &seq) override
    {
        return "CREATE SEQUENCE " + seq;
    }
    Zq::String sequence_drop_stmt(const Zq::String &seq) override { return "DROP SEQUENCE " + seq; }
    // Types and literals are taken from the MySQL dialect; only the sequence statements differ.
    Zq::String sql_type_name(int type) override { return mysql_->sql_type_name(type); }
    Zq::String sql_literal(const Zq::Value &value) override { return mysql_->sql_literal(value); }

private:
    // Looked up as the object is made and not deleted here; the registry keeps it.
    Zq::SqlDialect *mysql_ = Zq::sql_dialect("MYSQL");
};

void add_a_dialect()
{
    // The registration comes first, since export_ddl() finds the dialect by its name.
    Zq::register_sql_dialect(std::make_unique<MariaDbDialect>());
    Zq::theSchema().export_ddl("mariadb.sql", "MARIADB");
}

} // namespace

int main()
{
    const Zq::LongInt id = create_objects();
    {
        // The block ends this session before the following steps open their own connections to the
        // same file.
        Zq::Session session(Zq::theSchema(), url);
        read_and_change(session, id);
        query(session);
        recover_from_an_error(session);
    }
    work_in_threads();
    do_work_again_where_it_was_lost(id);
    delete_with_a_log(id);
    add_a_dialect();
}
