// The Adobe AFM downloads: the range folders and addresses of font IDs, the
// fonts listed from the database, the fetch against a loopback HTTP server
// (only a complete 2xx answer replaces the target), and the window.
#include "fontnames/adobeafm.h"
#include "fontnames/adobeafmwin.h"
#include "fontnames/httpdownload.h"

#include "core/prefkeys.h"
#include "platform/listbox.h"
#include "tests/fontnames/fontnamesfixture.h"
#include "tests/fontnames/menucommand.h"
#include "tests/kit/loopbackhttpserver.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that can't be opened gives the text "<missing>", so a comparison tells an absent file
// from one that exists with nothing in it.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The part before the point decides: "155.2" goes by 155 into 151-200, and a zero there ("0.3",
// "0.10") means base17. Leading zeros don't count, so "004" is 4.
TEST(AdobeAfm, RangeFolderOfAnId)
{
    // The edges matter most here. 50 ends one range and 51 starts the next, but 900 goes into
    // 900-960 although the name 851-900 holds it too. The last range also takes what lies above
    // it, even 99999999999, which doesn't fit in 32 bits.
    const struct {
        const char* id;
        const char* folder;
    } cases[] = {
        {"0.3", "base17"},    {"0.10", "base17"},         {"1", "001-050"},   {"004", "001-050"},
        {"50", "001-050"},    {"51", "051-100"},          {"100", "051-100"}, {"123", "101-150"},
        {"155.2", "151-200"}, {"851", "851-900"},         {"899", "851-900"}, {"900", "900-960"},
        {"960", "900-960"},   {"99999999999", "900-960"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdobeAfm::rangeFolder(c.id).toStdString(), c.folder) << c.id;
}

TEST(AdobeAfm, AfmNameOfADatabaseFileName)
{
    // The C++ literal stands for AB\~CD: the backslash and the tilde together become a single
    // underscore.
    EXPECT_EQ(AdobeAfm::afmName("AB\\~CD").toStdString(), "AB_CD.afm");
    // Each tilde becomes an underscore of its own, so the length of the name is kept.
    EXPECT_EQ(AdobeAfm::afmName("tir~~~~~").toStdString(), "tir_____.afm");
    EXPECT_EQ(AdobeAfm::afmName("").toStdString(), ".afm");
}

// The expected path is base, range folder, ID, AFM name. The range folder comes from the number
// the ID starts with, so "1/../.." still gives 001-050.
TEST(AdobeAfm, UrlPutsTheIdAndNameInOneSegmentEach)
{
    const QString base = "http://127.0.0.1:8000/pub/adobe/type/win/all/afmfiles";
    const struct {
        const char* id;
        const char* afm;
        const char* url;
    } cases[] = {
        {"123", "ptmr.afm",
         "http://127.0.0.1:8000/pub/adobe/type/win/all/afmfiles/101-150/123/ptmr.afm"},
        {"0.3", "com_____.afm",
         "http://127.0.0.1:8000/pub/adobe/type/win/all/afmfiles/base17/0.3/com_____.afm"},
        // Names from the database stay inside their segment.
        {"1/../..", "../x?y#z .afm",
         "http://127.0.0.1:8000/pub/adobe/type/win/all/afmfiles/001-050/1%2F..%2F../"
         "..%2Fx%3Fy%23z%20.afm"},
    };
    // The address is compared fully encoded because QUrl's default text form shows some escapes
    // decoded, a space for %20 for example, and would hide what is really sent.
    for (const auto& c : cases) {
        EXPECT_EQ(
            AdobeAfm::downloadUrl(base, c.id, c.afm).toString(QUrl::FullyEncoded).toStdString(),
            c.url);
    }
}

// Only what follows the last slash is used, so "../../etc/x.afm" still ends up directly in the
// home folder as x.afm.
TEST(AdobeAfm, TargetIsTheFileNamePartInTheHomeFolder)
{
    EXPECT_EQ(AdobeAfm::targetPath("/home/u", "AB_CD.afm").toStdString(), "/home/u/AB_CD.afm");
    EXPECT_EQ(AdobeAfm::targetPath("/home/u", "../../etc/x.afm").toStdString(), "/home/u/x.afm");
}

TEST(AdobeAfm, ListsTheAdobeFontsByPostScriptName)
{
    // The connection has a name of its own, so the application's default database connection is
    // not replaced by this one.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "adobeafm-fixture");
    {
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // FilPSName compares without regard to case, and the expected order relies on it: "aachen"
        // comes first, while by bytes it would come after "Times-Roman".
        ASSERT_TRUE(query.exec("CREATE TABLE FontFiles (FilID TEXT, FilBerryName TEXT, "
                               "FilPSName TEXT COLLATE NOCASE, FilFName TEXT, FilSupplier TEXT)"));
        // The rows stand in no useful order, so the sorting shows. The row of supplier 'm' has to
        // be left out, and the row whose FilFName is NULL has to stay, with the bare name ".afm".
        ASSERT_TRUE(query.exec("INSERT INTO FontFiles VALUES "
                               "('902', 'ptmr8a', 'Times-Roman', 'tir~~~~~', 'p'),"
                               "('0.3', 'pcrr8a', 'Courier', 'com~~~~~', 'p'),"
                               "('12', 'pxyz8a', 'aachen', 'AB\\~CD', 'p'),"
                               "('13', 'pnon8a', 'NoFile', NULL, 'p'),"
                               "('7', 'mtmr', 'TimesNewRomanPSMT', 'times', 'm')"));
        const QList<AdobeAfm::Font> fonts = AdobeAfm::adobeFonts(db);
        QStringList rows;
        for (const AdobeAfm::Font& font : fonts)
            rows << font.berryName + " " + font.psName + " " + font.id + " " + font.afmName;
        EXPECT_EQ(rows,
                  QStringList({"pxyz8a aachen 12 AB_CD.afm", "pcrr8a Courier 0.3 com_____.afm",
                               "pnon8a NoFile 13 .afm", "ptmr8a Times-Roman 902 tir_____.afm"}));

        ASSERT_TRUE(query.exec("DROP TABLE FontFiles"));
        EXPECT_TRUE(AdobeAfm::adobeFonts(db).isEmpty()) << "a failed query lists nothing";
        db.close();
    }
    // Qt wants no query or handle left on a connection when it is removed. The block above ends
    // the query's life, and this line drops the last handle; in another order removeDatabase warns
    // that the connection is still in use.
    db = {};
    QSqlDatabase::removeDatabase("adobeafm-fixture");
}

// Runs HttpDownload alone, without the window. Each test gets a new server and an empty folder, so
// a listing of the folder shows exactly what its fetches left behind.
class HttpDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listening());
        server.serve("/afm/x.afm", "StartFontMetrics 2.0\nFontName X\n");
        server.serve("/afm/empty.afm", "");
    }

    // Runs one fetch to its end; its outcome. ending: what a body of unknown
    // length must end with; error: why it failed.
    bool fetch(const QString& url, const QString& target, int timeoutMs = 30000,
               const QByteArray& ending = {}, QString* error = nullptr)
    {
        HttpDownload download{QUrl(url), target, timeoutMs};
        download.setCompleteEnding(ending);
        // The spy is connected before start(), so no signal of the fetch can be missed.
        QSignalSpy spy(&download, &HttpDownload::finished);
        download.start();
        // wait() counts only signals that come after it is called, so finished has to arrive
        // through the event loop even for an address that is refused at once; emitted inside
        // start() it would fail here. The default time-out of 30 s is longer than these 10 s, so a
        // fetch that hangs is reported as never ended and not as an ordinary failure.
        EXPECT_TRUE(spy.wait(10000)) << "the fetch never ended";
        EXPECT_EQ(spy.size(), 1);
        // The signal's first argument is the outcome. The check for an empty spy keeps first()
        // from reading an empty list when the wait above ran out.
        const bool ok = !spy.isEmpty() && spy.first().first().toBool();
        // Holds for each fetch of these tests: there is an error text exactly when the fetch
        // failed.
        EXPECT_EQ(download.error().isEmpty(), ok) << download.error().toStdString();
        if (error)
            *error = download.error();
        return ok;
    }

    // Hidden files are listed too, so a temporary file with a leading dot can't go unnoticed. QDir
    // sorts by name, which the expected lists follow.
    QStringList folderEntries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    LoopbackHttpServer server;
    QTemporaryDir dir;
};

TEST_F(HttpDownloadTest, A2xxAnswerReplacesTheTarget)
{
    const QString target = dir.filePath("x.afm");
    // With an older file in place the test shows that the target is replaced, not only created.
    writeFile(target, "old");
    EXPECT_TRUE(fetch(server.url("/afm/x.afm"), target));
    EXPECT_EQ(contents(target), "StartFontMetrics 2.0\nFontName X\n");

    // An empty body is a complete answer too.
    EXPECT_TRUE(fetch(server.url("/afm/empty.afm"), dir.filePath("empty.afm")));
    EXPECT_EQ(contents(dir.filePath("empty.afm")), "");
    // Exactly the two targets: a temporary file left by either fetch would appear here.
    EXPECT_EQ(folderEntries(), QStringList({"empty.afm", "x.afm"}));
}

TEST_F(HttpDownloadTest, FailuresLeaveTheTargetAndNoTemporaryFile)
{
    // The failures below aim either at this file, which must keep its text, or at new.afm, which
    // must not come into being. Nothing writes kept.afm again, so one check at the end covers them
    // all.
    const QString kept = dir.filePath("kept.afm");
    writeFile(kept, "old");

    EXPECT_FALSE(fetch(server.url("/afm/missing.afm"), kept)) << "404";
    EXPECT_FALSE(fetch(server.url("/afm/missing.afm"), dir.filePath("new.afm"))) << "404";
    EXPECT_FALSE(fetch("", kept)) << "no address";
    // The file named by this address exists, so the fetch can fail only because the scheme is
    // refused, not because there is nothing to read.
    EXPECT_FALSE(fetch("file://" + dir.filePath("kept.afm"), dir.filePath("new.afm")))
        << "not HTTP";
    // A closed port: nothing answers.
    LoopbackHttpServer* gone = new LoopbackHttpServer;
    // The address is taken while the server still lives, since its port is known only then;
    // deleting the server afterwards closes the port. That is why it is made with new.
    const QString closed = gone->url("/afm/x.afm");
    delete gone;
    EXPECT_FALSE(fetch(closed, kept));
    // A server that never answers: the time-out ends the fetch.
    server.hold();
    // The 300 ms time-out lies well below the 10 s that fetch waits, so the end seen here is the
    // download's own.
    EXPECT_FALSE(fetch(server.url("/afm/x.afm"), kept, 300));
    server.release();

    EXPECT_EQ(contents(kept), "old");
    EXPECT_EQ(folderEntries(), QStringList({"kept.afm"}));
}

// Answers that end early or never end: the old file stays, no temporary file
// is left, and the failure says what happened.
TEST_F(HttpDownloadTest, ABodyCountsOnlyWhenItIsWhole)
{
    // The whole text has 47 bytes. The cuts below take 20, 25 or 30 of them, each before the
    // EndFontMetrics line.
    const QByteArray afm = "StartFontMetrics 2.0\nFontName X\nEndFontMetrics\n";
    // Puts the body into one chunk, its size in hexadecimal: the whole AFM is announced as 2f. The
    // chunk of size 0 marks the end of a chunked answer, so without it (last is false) the answer
    // is broken off.
    const auto chunked = [](const QByteArray& body, bool last) {
        QByteArray answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                            QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n";
        return last ? answer + "0\r\n\r\n" : answer;
    };
    // A chunked answer cut off, and one whose chunks end before the file does.
    server.serveRaw("/cut-chunked.afm", chunked(afm.left(20), false));
    // By the rules of HTTP this answer is complete, as its closing chunk is there. Only the
    // missing last line shows that the file was cut.
    server.serveRaw("/short-chunked.afm", chunked(afm.left(20), true));
    server.serveRaw("/whole-chunked.afm", chunked(afm, true));
    // Fetched below without an ending to look for. A body with neither a length nor an expected
    // ending can't be judged whole, so it counts as a failure.
    server.serveRaw("/whole-chunked-other.txt", chunked("no length, no ending\n", true));
    // Promises 100 bytes and sends 30, so the length alone gives the cut away.
    server.serveRaw("/short.afm", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + afm.left(30));
    // HTTP/1.0 without a length: the body lasts until the connection closes, and a cut looks just
    // like a normal end. Again only the ending can tell.
    server.serveRaw("/until-close.afm", "HTTP/1.0 200 OK\r\n\r\n" + afm.left(25));
    server.serveRaw("/loop.afm", "HTTP/1.1 302 Found\r\nLocation: /loop.afm\r\n"
                                 "Content-Length: 0\r\n\r\n");
    server.serveRaw("/moved.afm", "HTTP/1.1 301 Moved\r\nLocation: /afm/x.afm\r\n"
                                  "Content-Length: 0\r\n\r\n");

    const QString kept = dir.filePath("kept.afm");
    writeFile(kept, "old");
    const struct {
        const char* path;
        QByteArray ending;
        const char* error; // a part of the failure's text
    } failures[] = {
        {"/cut-chunked.afm", "EndFontMetrics", ""},
        {"/short-chunked.afm", "EndFontMetrics", "EndFontMetrics"},
        {"/whole-chunked-other.txt", {}, "no length"},
        {"/short.afm", "EndFontMetrics", ""},
        {"/until-close.afm", "EndFontMetrics", "EndFontMetrics"},
        {"/loop.afm", "EndFontMetrics", ""},
    };
    for (const auto& f : failures) {
        QString error;
        EXPECT_FALSE(fetch(server.url(f.path), kept, 30000, f.ending, &error)) << f.path;
        EXPECT_TRUE(error.contains(f.error)) << f.path << ": " << error.toStdString();
        EXPECT_EQ(contents(kept), "old") << f.path;
    }
    EXPECT_EQ(folderEntries(), QStringList({"kept.afm"}));
    // Each turn of the loop asks for the same path again. The bound only separates a loop that was
    // ended from an endless one; it does not fix the exact number of redirects.
    EXPECT_LT(server.requests.count("/loop.afm"), 100) << "a redirect loop ends";

    // A whole AFM without a length, and a redirect to a whole answer.
    EXPECT_TRUE(fetch(server.url("/whole-chunked.afm"), kept, 30000, "EndFontMetrics"));
    EXPECT_EQ(contents(kept), afm);
    // The redirect leads to the file that SetUp serves. That answer needs no ending to be
    // accepted, although its text has no EndFontMetrics line.
    EXPECT_TRUE(fetch(server.url("/moved.afm"), dir.filePath("x.afm")));
    EXPECT_EQ(contents(dir.filePath("x.afm")), "StartFontMetrics 2.0\nFontName X\n");
    EXPECT_EQ(folderEntries(), QStringList({"kept.afm", "x.afm"}));
}

TEST_F(HttpDownloadTest, AnUnwritableTargetFails)
{
    // The folder of the target doesn't exist, and that has to be noticed before a request goes
    // out, as the empty request list shows.
    EXPECT_FALSE(fetch(server.url("/afm/x.afm"), dir.filePath("no/such/folder/x.afm")));
    EXPECT_TRUE(server.requests.isEmpty()) << "nothing is fetched that cannot be kept";
}

// Runs the real window against the loopback server: its questions are answered by ui, the
// revealing of files is recorded by desktop, and downloads land in the sandbox's home folder.
class AdobeAFMWinTest : public FontNamesTest {
protected:
    void SetUp() override
    {
        FontNamesTest::SetUp();
        ASSERT_TRUE(server.listening());
        // The fixture tree of the web folder: Times-Roman (ID 0.4 and 902).
        server.serve("/pub/afmfiles/base17/0.4/tir_____.afm", "StartFontMetrics 2.0\n");
        // Has to be stored before a window is shown, as the window reads its address from there.
        // The .invalid domain is reserved and doesn't resolve, so a test that sets no address of
        // its own reaches no real server.
        BPrefs::setValue(PrefKey::AdobeAFMLink.name, "http://stored.invalid/afm");
    }
    void TearDown() override
    {
        for (QWidget* window : Platform::openWindows())
            window->close();
        // Objects given to deleteLater die only when this event is delivered. Sending it here
        // destroys closed windows that wait for it before the base class takes its fixture down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FontNamesTest::TearDown();
    }

    // The first row of that PostScript name with that ID.
    static int rowOf(class AdobeAFMWin* window, const QString& psName, const QString& afm)
    {
        // Column 1 holds the PostScript name and column 2 the AFM name; both have to match
        // exactly. A font listed more than once gives its topmost row, and no match gives -1.
        for (int row = 0; row < window->Listbox1->rowCount(); ++row) {
            if (window->Listbox1->cell(row, 1) == psName && window->Listbox1->cell(row, 2) == afm)
                return row;
        }
        return -1;
    }

    // Double-clicks the row and waits for the fetch to end.
    void download(class AdobeAFMWin* window, int row)
    {
        // The double-click handler takes no row, so the click before it has to choose one.
        window->Listbox1_CellClick(row, 0);
        window->Listbox1_DoubleClick();
        // Also true at once when no fetch was started, so callers check the server's requests or
        // the messages as well.
        EXPECT_TRUE(QTest::qWaitFor([window] { return !window->downloading(); }, 10000));
    }

    TexSandbox sandbox{false}; // the home folder that downloads land in
    ScriptedUi ui;
    FrontDesktop desktop;
    LoopbackHttpServer server;
};

TEST_F(AdobeAFMWinTest, FirstActivationFillsTheListFromTheDatabase)
{
    class AdobeAFMWin* window = AdobeAFMWin();
    EXPECT_EQ(window->Listbox1->rowCount(), 0) << "creating it fills nothing";
    window->show();
    EXPECT_TRUE(window->activated);
    EXPECT_EQ(window->TextField1->text().toStdString(), "http://stored.invalid/afm");
    // Far more rows than a few test entries: the list comes from the fixture's full database.
    ASSERT_GT(window->Listbox1->rowCount(), 100);

    QStringList psNames;
    for (int row = 0; row < window->Listbox1->rowCount(); ++row)
        psNames << window->Listbox1->cell(row, 1);
    QStringList sorted = psNames;
    // A stable sort leaves names that differ only in case in the order the list has them. The
    // comparison then fails only for rows that are really out of order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(psNames, sorted) << "ordered by PostScript name";

    const int times = rowOf(window, "Times-Roman", "tir_____.afm");
    ASSERT_GE(times, 0);
    EXPECT_EQ(window->Listbox1->cell(times, 0).toStdString(), "ptmr8a");

    // A later activation adds nothing.
    const int rows = window->Listbox1->rowCount();
    // Called directly to stand for the window being activated again; the list must not be filled a
    // second time.
    window->Event_Activate();
    EXPECT_EQ(window->Listbox1->rowCount(), rows);
}

TEST_F(AdobeAFMWinTest, SuccessAsksAndYesRevealsTheFile)
{
    class AdobeAFMWin* window = AdobeAFMWin();
    window->show();
    // The edited address counts, unsaved.
    window->TextField1->setText("  " + server.url("/pub/afmfiles") + " ");
    const int row = rowOf(window, "Times-Roman", "tir_____.afm");
    ASSERT_GE(row, 0);
    // The row keeps its font ID as hidden data of column 0. The ID decides the folder of the
    // request, here 0.4 and so base17.
    ASSERT_EQ(window->Listbox1->topLevelItem(row)->data(0, Qt::UserRole).toString(), "0.4")
        << "the first Times-Roman row is the base-17 one";

    const QString target = QDir(sandbox.home()).filePath("tir_____.afm");
    // The answer is set beforehand because the question comes up inside download(), while it waits
    // for the fetch to end.
    ui.answerYes();
    download(window, row);
    // The path shows that the blanks around the typed address were removed before it was used.
    EXPECT_EQ(server.requests, QList<QByteArray>({"/pub/afmfiles/base17/0.4/tir_____.afm"}));
    EXPECT_EQ(contents(target), "StartFontMetrics 2.0\n");
    EXPECT_EQ(ui.texts, QStringList({"Download succeeded---reveal file in file manager?"}));
    EXPECT_EQ(desktop.revealed, QStringList({target}));

    // No: nothing revealed.
    ui.answerNo();
    download(window, row);
    // Still the one entry from the first download.
    EXPECT_EQ(desktop.revealed.size(), 1);
}

TEST_F(AdobeAFMWinTest, NotFoundSaysDownloadFailedAndKeepsAnExistingFile)
{
    class AdobeAFMWin* window = AdobeAFMWin();
    window->show();
    window->TextField1->setText(server.url("/pub/afmfiles"));
    const int row = rowOf(window, "Courier", "com_____.afm"); // not on the server
    ASSERT_GE(row, 0);
    const QString target = QDir(sandbox.home()).filePath("com_____.afm");
    writeFile(target, "mine");

    download(window, row);
    EXPECT_EQ(server.requests, QList<QByteArray>({"/pub/afmfiles/base17/0.1/com_____.afm"}));
    EXPECT_EQ(ui.texts, QStringList({"Download failed!!\nthe server answered 404 Not Found"}));
    EXPECT_EQ(contents(target), "mine");
    // The pattern also finds hidden leftovers whose names start like the target's, such as the
    // target's name with a suffix.
    EXPECT_EQ(QDir(sandbox.home()).entryList({"com*"}, QDir::Files | QDir::Hidden),
              QStringList({"com_____.afm"}));

    // An empty address fails the same way.
    window->TextField1->clear();
    download(window, row);
    EXPECT_TRUE(ui.texts.last().startsWith("Download failed!!\nnot an HTTP address"))
        << ui.texts.last().toStdString();

    // An AFM file cut short keeps the file the user has.
    server.serveRaw("/pub/afmfiles/base17/0.1/com_____.afm",
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "15\r\nStartFontMetrics 2.0\n\r\n0\r\n\r\n");
    window->TextField1->setText(server.url("/pub/afmfiles"));
    download(window, row);
    // The chunk of hexadecimal 15, that is 21 bytes, arrives whole and is closed properly, so HTTP
    // reports no error. The window itself asks for EndFontMetrics as the ending, and its absence
    // makes this a failure.
    EXPECT_EQ(ui.texts.last(), "Download failed!!\nthe answer ended before its last line "
                               "\"EndFontMetrics\"");
    EXPECT_EQ(contents(target), "mine");
}

TEST_F(AdobeAFMWinTest, OneFetchAtATimeAndTheWindowKeepsWorking)
{
    class AdobeAFMWin* window = AdobeAFMWin();
    window->show();
    window->TextField1->setText(server.url("/pub/afmfiles"));
    const int row = rowOf(window, "Times-Roman", "tir_____.afm");
    // A held request arrives but gets no answer, which keeps the fetch running for as long as the
    // test needs.
    server.hold();
    window->Listbox1_CellClick(row, 0);
    window->Listbox1_DoubleClick();
    // Waiting for the request to arrive fixes the address in use: what is typed into the field
    // afterwards can't change this fetch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1; }, 10000));
    EXPECT_TRUE(window->downloading());

    // Meanwhile the window takes input; a second double-click does nothing.
    QTest::keyClicks(window->TextField1, "/x");
    EXPECT_TRUE(window->TextField1->text().endsWith("/x"));
    window->Listbox1_DoubleClick();

    // Set before the release, because the question follows as soon as the answer comes in.
    ui.answerNo();
    server.release();
    EXPECT_TRUE(QTest::qWaitFor([window] { return !window->downloading(); }, 10000));
    EXPECT_EQ(ui.texts, QStringList({"Download succeeded---reveal file in file manager?"}));
    // The fetch that ended is the window's only one: a second fetch would have
    // replaced the first, and its request reached the server before its answer.
    EXPECT_EQ(server.requests, QList<QByteArray>({"/pub/afmfiles/base17/0.4/tir_____.afm"}));
}

TEST_F(AdobeAFMWinTest, ClosingDuringAFetchDropsIt)
{
    class AdobeAFMWin* window = AdobeAFMWin();
    window->show();
    window->TextField1->setText(server.url("/pub/afmfiles"));
    server.hold();
    window->Listbox1_CellClick(rowOf(window, "Times-Roman", "tir_____.afm"), 0);
    window->Listbox1_DoubleClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1; }, 10000));
    ASSERT_EQ(server.heldConnections(), 1);
    // A QPointer turns null when its object is destroyed, so the test can ask about the window
    // after it is gone.
    const QPointer<class AdobeAFMWin> open(window);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The window is gone and its fetch with it: the fetch's connection closes,
    // so no answer can reach it any more.
    EXPECT_TRUE(open.isNull());
    // The server learns of the closed connection only through the event loop, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.heldConnections() == 0; }, 10000));
    server.release();
    // Gives an answer that slipped through the chance to be handled, so that the checks below
    // would notice its message or its file.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.texts.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(sandbox.home()).filePath("tir_____.afm")));
}

TEST_F(AdobeAFMWinTest, ARowWithoutFileNameHasNoAfmAndAClickChoosesTheRow)
{
    class AdobeAFMWin* window = AdobeAFMWin();
    window->show();
    const int noFile = window->Listbox1->addRow("l_____");
    // This is the name a font without a file name gets. The blanks around it show that the cell is
    // trimmed before it is compared.
    window->Listbox1->setCell(noFile, 2, " .afm ");
    window->Listbox1_CellClick(noFile, 2);
    window->Listbox1_DoubleClick();
    EXPECT_EQ(ui.texts, QStringList({"No AFM to retrieve"}));
    EXPECT_TRUE(server.requests.isEmpty());

    // A real double-click on the first row chooses it.
    window->TextField1->setText(server.url("/pub/afmfiles"));
    // The row's place on the screen, needed for the real mouse events below, is reliable only once
    // the window is laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ListBox* list = window->Listbox1;
    const QPoint first = list->visualItemRect(list->topLevelItem(0)).center();
    // visualItemRect counts from the viewport, so the events go there and not to the list itself.
    // A user's double-click begins with a plain click, which is sent first for that reason.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(window->mrow, 0);
    EXPECT_TRUE(QTest::qWaitFor([window] { return !window->downloading(); }, 10000));
    ASSERT_EQ(server.requests.size(), 1);
    // Whichever font stands first in the database, its AFM name has to be the last part of the
    // requested path.
    EXPECT_TRUE(server.requests.first().endsWith("/" + list->cell(0, 2).toUtf8()));
}

TEST_F(AdobeAFMWinTest, ClosingStoresTheTrimmedAddress)
{
    class AdobeAFMWin* window = AdobeAFMWin();
    window->show();
    window->TextField1->setText("  http://mirror.invalid/afm  ");
    window->close();
    EXPECT_EQ(BPrefs::textValue("AdobeAFMLink").toStdString(), "http://mirror.invalid/afm");
    BPrefs::resetForTesting(); // read back from the file
    EXPECT_EQ(BPrefs::textValue("AdobeAFMLink").toStdString(), "http://mirror.invalid/afm");

    // The next window reads it; an empty field is stored as empty.
    window = AdobeAFMWin();
    window->show();
    EXPECT_EQ(window->TextField1->text().toStdString(), "http://mirror.invalid/afm");
    window->TextField1->setText("   ");
    window->close();
    BPrefs::resetForTesting();
    // HasKey tells an address stored as empty from one that was not stored at all, which the text
    // alone would not show.
    EXPECT_TRUE(BPrefs::HasKey("AdobeAFMLink"));
    EXPECT_EQ(BPrefs::textValue("AdobeAFMLink"), "");
}

TEST_F(AdobeAFMWinTest, MenuCommandShowsTheWindow)
{
    // The command has to bring up the same window that AdobeAFMWin() returns, not a second one.
    EXPECT_EQ(runMenuCommand(desktop, "ViewAdobeAFMs"), AdobeAFMWin());
    resetApplication();
}

} // namespace
