/*
 * Stores an author and a book in a SQLite file through one session, then finds the book by its
 * title and reaches the author's name through it.
 */
#include "domain/Author.h"
#include "domain/Book.h"

#include <iostream>

using namespace Domain;

int main()
{
    Zq::Session session(Zq::init_schema(), "sqlite+sqlite://./library.db");
    session.create_schema(/*ignore_errors=*/true);

    Author::Holder author(session);
    author->name = "Jane Austen";
    Book::Holder book(session);
    book->title = "Emma";
    book->author = author;
    session.commit();

    Book::ListPtr found = Book::find(session, Book::c.title == "Emma");
    for (Book &each : *found)
        std::cout << each.title.value() << " by " << each.author->name.value() << '\n';
}
