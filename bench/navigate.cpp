// Following masters from slaves: each track of a store, its album, and the album's artist.

#include "workloads.h"

#include "domain/Track.h"

namespace Bench {

namespace {

constexpr int tracks = 3503, albums = 350, artists = 200;

std::string numbered(const char *what, int number)
{
    return what + std::to_string(number);
}

// Spreads the tracks over the albums in runs of ten or eleven: tracks 1 to 11 give album 1, track
// 12 gives 11 * 350 / 3503 + 1 = 2, and track 3503 gives 350. Multiplying first matters, as albums
// / tracks alone would be 0.
int album_of(int track)
{
    return (track - 1) * albums / tracks + 1;
}

// Scatters neighbouring albums: 1 gives artist 8, 28 gives 197, and 29 wraps round to 4. As 7 and
// 200 share no factor, 200 albums in a row have 200 different artists.
int artist_of(int album)
{
    return album * 7 % artists + 1;
}

} // namespace

std::uint64_t fill_store(const Database &db, Shape)
{
    Statement artist(db.handle(), "INSERT INTO artist_tbl (id, name) VALUES (?, ?)");
    Statement album(db.handle(), "INSERT INTO album_tbl (id, artist_id, title) VALUES (?, ?, ?)");
    Statement track(db.handle(), "INSERT INTO track_tbl (id, album_id, name) VALUES (?, ?, ?)");
    // A master of 0 means none: an artist has just two markers, so its text is bound to marker 2
    // instead of 3. The text may be a temporary, since run() comes before the call returns.
    const auto insert = [](Statement &statement, int id, int master, const std::string &text) {
        sqlite3_bind_int(statement, 1, id);
        if (master)
            sqlite3_bind_int(statement, 2, master);
        statement.bind(master ? 3 : 2, text);
        statement.run();
    };
    db.exec("BEGIN");
    // Masters go in before their slaves, as foreign keys are enforced.
    for (int id = 1; id <= artists; ++id)
        insert(artist, id, 0, numbered("Artist ", id));
    for (int id = 1; id <= albums; ++id)
        insert(album, id, artist_of(id), numbered("Album ", id));
    for (int id = 1; id <= tracks; ++id)
        insert(track, id, album_of(id), numbered("Track number ", id));
    db.exec("COMMIT");
    return 0;
}

std::uint64_t HandWritten::navigate(const Database &db, Shape)
{
    struct Row {
        std::string track, album, artist;
    };
    std::vector<Row> rows;
    // Sorted by track id like the list in Mapped::navigate, as the checksum depends on the order
    // of the rows.
    Statement join(db.handle(), "SELECT track_tbl.name, album_tbl.title, artist_tbl.name "
                                "FROM track_tbl "
                                "JOIN album_tbl ON album_tbl.id = track_tbl.album_id "
                                "JOIN artist_tbl ON artist_tbl.id = album_tbl.artist_id "
                                "ORDER BY track_tbl.id");
    while (join.step())
        rows.push_back(
            {std::string(join.text(0)), std::string(join.text(1)), std::string(join.text(2))});
    Checksum sum;
    for (const Row &row : rows) {
        sum.add(row.track);
        sum.add(row.album);
        sum.add(row.artist);
    }
    return sum.value();
}

std::uint64_t Mapped::navigate(const Database &db, Shape)
{
    using Domain::Track;
    Zq::Session session = db.session();
    const Track::ListPtr found =
        Track::find(session, Zq::Expression(), Zq::ColumnExpr("track_tbl", "id"));
    Checksum sum;
    for (const Track &track : *found) {
        sum.add(track.name.value());
        // find() names only the tracks; the album is one reference away and the artist two.
        sum.add(track.album->title.value());
        sum.add(track.album->artist->name.value());
    }
    return sum.value();
}

} // namespace Bench
