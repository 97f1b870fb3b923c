/*
 * Tests OpenRegularFile, which opens a path only when it is a regular file and any symlink fits
 * the caller's TLinkPolicy. The fixture builds a fresh tree in a temporary folder for each test.
 * The tree holds plain files, symlinks that stay in the folder, reach a subfolder, leave the
 * folder, dangle or point at a device, plus a FIFO and a folder. Other tests add a UNIX socket and
 * impossible names, and check that ReadAll keeps to its size limit and that ReleaseToStream hands
 * the open file to a FILE*.
 */
#include "platform/core/RegularFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void WriteFile(const QString& Path, const QByteArray& Content)
{
    // The content is flushed when F is closed at the end of the function, before any test opens
    // the file.
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Content);
}

// A library folder with a neighbour folder outside it.
class RegularFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        ASSERT_TRUE(QDir(Root.path()).mkpath(QStringLiteral("lib")));
        ASSERT_TRUE(QDir(Root.path()).mkpath(QStringLiteral("lib/sub")));
        WriteFile(Lib(QStringLiteral("plain.bmp")), "BM-inside");
        WriteFile(Root.filePath(QStringLiteral("outside.bmp")), "BM-outside");
        WriteFile(Lib(QStringLiteral("sub/deeper.bmp")), "BM-deeper");
        // Relative link targets resolve against the link's own folder, so "../outside.bmp" leads
        // out of lib.
        ASSERT_EQ(::symlink("plain.bmp", QFile::encodeName(Lib(QStringLiteral("same-folder-link.bmp"))).constData()), 0);
        ASSERT_EQ(::symlink("../outside.bmp", QFile::encodeName(Lib(QStringLiteral("escaping-link.bmp"))).constData()), 0);
        ASSERT_EQ(::symlink("sub/deeper.bmp", QFile::encodeName(Lib(QStringLiteral("subfolder-link.bmp"))).constData()), 0);
        ASSERT_EQ(::symlink("missing.bmp", QFile::encodeName(Lib(QStringLiteral("dangling-link.bmp"))).constData()), 0);
        // Opening a FIFO for reading blocks until a writer appears, so refusing it has to happen
        // without a blocking open.
        ASSERT_EQ(::mkfifo(QFile::encodeName(Lib(QStringLiteral("fifo.bmp"))).constData(), 0600), 0);
        // Points outside the library at a character device rather than a regular file.
        ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(Lib(QStringLiteral("device-link.bmp"))).constData()), 0);
    }

    QString Lib(const QString& Name) const { return Root.filePath(QStringLiteral("lib/") + Name); }

    QTemporaryDir Root;
};

} // namespace

// LinksWithinFolder accepts a link to a file in the same folder, but refuses both a link into a
// subfolder and one leading out. AnyLink follows the escaping link yet still refuses a missing
// target, a FIFO, a device and a folder.
TEST_F(RegularFileTest, OpensOnlyRegularFilesAndLinksTheCallerAllows)
{
    const struct {
        const char* Name;
        TLinkPolicy Links;
        const char* Content; // null: refused
    } Cases[] = {
        {"plain.bmp", TLinkPolicy::NoLinks, "BM-inside"},
        {"same-folder-link.bmp", TLinkPolicy::NoLinks, nullptr},
        {"same-folder-link.bmp", TLinkPolicy::LinksWithinFolder, "BM-inside"},
        {"escaping-link.bmp", TLinkPolicy::LinksWithinFolder, nullptr},
        {"escaping-link.bmp", TLinkPolicy::AnyLink, "BM-outside"},
        {"subfolder-link.bmp", TLinkPolicy::LinksWithinFolder, nullptr},
        {"dangling-link.bmp", TLinkPolicy::AnyLink, nullptr},
        {"missing.bmp", TLinkPolicy::AnyLink, nullptr},
        {"fifo.bmp", TLinkPolicy::AnyLink, nullptr},         // must not block
        {"device-link.bmp", TLinkPolicy::AnyLink, nullptr},
        {"sub", TLinkPolicy::AnyLink, nullptr},              // a folder
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        QString Why;
        TRegularFile F = OpenRegularFile(Lib(QString::fromLatin1(C.Name)), C.Links, Why);
        if (C.Content == nullptr) {
            EXPECT_FALSE(F.IsOpen());
            // Every refusal must leave a reason in Why.
            EXPECT_FALSE(Why.isEmpty());
            continue;
        }
        ASSERT_TRUE(F.IsOpen()) << Why.toStdString();
        QByteArray Data;
        // A limit of 1024 is well above the 9-byte contents, so the read must succeed.
        ASSERT_TRUE(F.ReadAll(Data, 1024, Why));
        EXPECT_EQ(Data, QByteArray(C.Content));
    }
}

TEST_F(RegularFileTest, RefusesSocketsAndNamesThatCannotBeAPath)
{
    const QByteArray SocketPath = QFile::encodeName(Lib(QStringLiteral("socket.bmp")));
    const int S = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(S, 0);
    sockaddr_un Address {};
    Address.sun_family = AF_UNIX;
    // Requiring the path to be strictly shorter keeps the zero-initialised last byte as the
    // terminator.
    ASSERT_LT(size_t(SocketPath.size()), sizeof(Address.sun_path));
    std::memcpy(Address.sun_path, SocketPath.constData(), size_t(SocketPath.size()));
    // Binding creates the socket file at the path. The temporary folder removes it later.
    ASSERT_EQ(::bind(S, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)), 0);

    QString Why;
    EXPECT_FALSE(OpenRegularFile(QFile::decodeName(SocketPath), TLinkPolicy::AnyLink, Why).IsOpen());
    ::close(S);
    EXPECT_FALSE(OpenRegularFile(QString(), TLinkPolicy::AnyLink, Why).IsOpen());
    // An embedded NUL would cut the C path short at "a", so such a name is refused outright.
    EXPECT_FALSE(OpenRegularFile(Lib(QStringLiteral("a")) + QChar(0) + QStringLiteral("b"), TLinkPolicy::AnyLink, Why).IsOpen());
}

TEST_F(RegularFileTest, ReadAllKeepsToItsLimitAndStreamsTakeOverTheFile)
{
    QString Why;
    TRegularFile F = OpenRegularFile(Lib(QStringLiteral("plain.bmp")), TLinkPolicy::NoLinks, Why);
    ASSERT_TRUE(F.IsOpen());
    EXPECT_EQ(F.Size(), 9);
    QByteArray Data;
    // "BM-inside" is 9 bytes, so a limit of 8 fails, and the reason must name the file.
    EXPECT_FALSE(F.ReadAll(Data, 8, Why));
    EXPECT_TRUE(Why.contains(QStringLiteral("plain.bmp"))) << Why.toStdString();

    // The FILE* now owns the descriptor. F reports itself closed, and the caller must fclose the
    // stream.
    FILE* Stream = F.ReleaseToStream();
    ASSERT_NE(Stream, nullptr);
    EXPECT_FALSE(F.IsOpen());
    // The zeroed 16-byte buffer leaves the 9 bytes read NUL-terminated for EXPECT_STREQ.
    char Buffer[16] = {};
    // All 9 bytes still come from the start, even after the refused ReadAll.
    EXPECT_EQ(std::fread(Buffer, 1, sizeof(Buffer), Stream), 9u);
    EXPECT_STREQ(Buffer, "BM-inside");
    std::fclose(Stream);
}
