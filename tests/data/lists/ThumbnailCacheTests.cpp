// The thumbnail cache under the list fills: whatever the cache holds, was
// damaged into or lost, the lists show what a fill without it shows.
#include "controls/KLOListView.h"
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "data/KLOThumbnailCache.h"
#include "data/lists/KLOUIControl.h"
#include "support/FakePrompts.h"
#include "support/TempLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSaveFile>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

// Reference fill that every other mode must match. Going by the mode comments in the tests below,
// the first flag turns the cache on and the second fills in parallel; here both are off.
constexpr TThumbnailFillMode kToday{false, false};
constexpr TThumbnailFillMode kCachedParallel{true, true};

QString Guid(int N)
{
    // Pads N to twelve decimal digits in the last group, so 7 gives
    // {00000000-0000-0000-0000-000000000007}; distinct N always give distinct GUIDs.
    return QStringLiteral("{00000000-0000-0000-0000-%1}").arg(N, 12, 10, QLatin1Char('0'));
}

// A gradient, so that scaling from the wrong source or to the wrong size
// shows in the pixels, as a flat colour would not.
QImage Gradient(QSize Size, int Seed)
{
    // RGB32 keeps every pixel opaque, and each channel is masked to 0..255 so large coordinates
    // wrap instead of overflowing; for Seed 1 the pixel at 0,0 is (40, 0, 90).
    QImage Image(Size, QImage::Format_RGB32);
    for (int Y = 0; Y < Size.height(); ++Y)
        for (int X = 0; X < Size.width(); ++X)
            Image.setPixel(X, Y,
                           qRgb((Seed * 40 + X * 3) & 0xFF, (Y * 5) & 0xFF, (Seed * 90 + X + Y) & 0xFF));
    return Image;
}

// Everything a list shows: texts, attached data and the pictures of each entry.
struct TShown
{
    QStringList Texts;
    QList<QImage> Large, Small;
};

// Builds one text per entry from caption, both sub-items, the GUID and, when picture info is
// attached, its file name. A list without small images yields null small images, so comparisons
// still line up by index.
TShown Shown(const TKLOListView& List)
{
    TShown S;
    for (const TKLOListItem* Item : List.Items()) {
        S.Texts << Item->Caption() + QLatin1Char('|') + Item->SubItemText(1) + QLatin1Char('|')
                       + Item->SubItemText(2) + QLatin1Char('|') + ItemGuid(Item)
                       + (ItemImageInfo(Item) ? ItemImageInfo(Item)->ImageFileName : QString());
        S.Large << List.LargeImages()->Image(Item->ImageIndex());
        S.Small << (List.SmallImages() ? List.SmallImages()->Image(Item->ImageIndex()) : QImage());
    }
    return S;
}

// Texts are asserted first: equal text lists mean equal entry counts, which keeps the indexed loop
// in range for both sides. The non-null check stops two missing thumbnails from passing as equal.
void ExpectSameShown(const TShown& Actual, const TShown& Expected)
{
    ASSERT_EQ(Actual.Texts, Expected.Texts);
    for (qsizetype I = 0; I < Expected.Large.size(); ++I) {
        EXPECT_FALSE(Actual.Large[I].isNull()) << "entry " << I;
        EXPECT_TRUE(Actual.Large[I] == Expected.Large[I]) << "large thumbnail of entry " << I;
        EXPECT_TRUE(Actual.Small[I] == Expected.Small[I]) << "small thumbnail of entry " << I;
    }
}

// Returns the POSIX modification time with nanoseconds; if stat fails the zeroed struct is
// returned and the failure is reported.
timespec ModifiedAt(const QString& Path)
{
    struct stat S {};
    EXPECT_EQ(::stat(QFile::encodeName(Path).constData(), &S), 0) << Path.toStdString();
    return S.st_mtim;
}

class ThumbnailCacheTest : public ::testing::Test
{
protected:
    // Every test starts with a 10 x 10 default picture and four 16 x 16 icons, seeded by name
    // length (each of the four names has a different length) so no two icons look alike.
    void SetUp() override
    {
        ASSERT_TRUE(Lib.IsValid());
        List.SetMultiSelect(true);
        List.SetSmallImageSize(QSize(64, 64));
        WritePicture(GetDefaultResImageFileName(), QSize(10, 10), 0);
        for (const char* Name : {"ProgressInLearning_Strange.Ico", "ProgressInLearning_Conversant.Ico",
                                 "Resource_State_Idle.Ico", "Resource_State_Studing.Ico"}) {
            // ARGB32 is needed so the transparent bottom-right pixel survives into the ICO file.
            QImage Icon = Gradient(QSize(16, 16), int(qstrlen(Name))).convertToFormat(QImage::Format_ARGB32);
            Icon.setPixel(15, 15, qRgba(0, 0, 0, 0));
            ASSERT_TRUE(Icon.save(GetImagesDir() + QString::fromLatin1(Name), "ICO"));
        }
        Lib.AddCategory(kCategory, QStringLiteral("动物"));
    }

    // The mode set through SetThumbnailFillMode outlives the fixture, so it is put back to the
    // default-constructed mode after each test.
    void TearDown() override { SetThumbnailFillMode(TThumbnailFillMode{}); }

    static void WritePicture(const QString& Name, QSize Size, int Seed)
    {
        ASSERT_TRUE(Gradient(Size, Seed).save(GetResourceImagesDir() + Name, "BMP")) << Name.toStdString();
    }

    // Resources of every kind of cover: landscape, portrait, square, tiny,
    // one cover named twice, the default, a missing one, one that is no BMP.
    void AddMixedResources()
    {
        // Five distinct readable pictures (wide, tall, square, tiny, default); wide is used twice,
        // while missing and broken both end up as the default picture, which is why warm fills
        // expect five hits.
        WritePicture(QStringLiteral("wide.Bmp"), QSize(300, 200), 1);
        WritePicture(QStringLiteral("tall.Bmp"), QSize(120, 300), 2);
        WritePicture(QStringLiteral("square.Bmp"), QSize(150, 150), 3);
        WritePicture(QStringLiteral("tiny.Bmp"), QSize(3, 2), 4);
        QFile Broken(GetResourceImagesDir() + QStringLiteral("broken.Bmp"));
        ASSERT_TRUE(Broken.open(QIODevice::WriteOnly) && Broken.write("not a picture") > 0);
        const QString Covers[] = {"wide.Bmp", "tall.Bmp", "square.Bmp", "tiny.Bmp", "wide.Bmp",
                                  GetDefaultResImageFileName(), "missing.Bmp", "broken.Bmp"};
        // N runs 1..8: odd N get ProgressStrange, N divisible by 3 (3 and 6) get StateIdle; each
        // cover is also added as picture 100 + N of resource 1.
        int N = 0;
        for (const QString& Cover : Covers) {
            ++N;
            Lib.AddResource(Guid(N), kCategory, QStringLiteral("资源%1").arg(N), Cover,
                            N % 2 ? ProgressStrange : ProgressConversant, N % 3 ? StateStuding : StateIdle);
            Lib.AddImage(Guid(100 + N), Guid(1), QStringLiteral("图%1").arg(N), Cover);
        }
    }

    // The old entries' GUID data is freed before the same list is filled again, so repeated fills
    // do not pile up attached data.
    TShown FillResources(TThumbnailFillMode Mode, int Size = 199)
    {
        SetThumbnailFillMode(Mode);
        FreeListItemsGuid(&List);
        LoadResourcesToListView(kCategory, Size, &List);
        return Shown(List);
    }

    // A fresh list for each call, because picture fills append to a list rather than clear it.
    TShown FillPictures(TThumbnailFillMode Mode, int Size, int Frame)
    {
        SetThumbnailFillMode(Mode);
        TKLOListView Pictures;
        LoadResImagesToListView(Guid(1), Size, Frame, &Pictures);
        return Shown(Pictures);
    }

    // Files written before this returns are older, to the file clock, than
    // anything written after: their entries are used from then on.
    void WaitForFileClockTick()
    {
        // Rewrites a probe file and reads its nanosecond modification time until that time
        // changes, giving up after five seconds.
        const QString Probe = Lib.Dir() + QStringLiteral("clock-probe");
        const auto Touch = [&Probe] {
            QFile File(Probe);
            EXPECT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate) && File.write("x") == 1);
            File.close();
            return ModifiedAt(Probe);
        };
        const timespec First = Touch();
        QElapsedTimer Clock;
        Clock.start();
        const auto Same = [&First](timespec T) { return T.tv_sec == First.tv_sec && T.tv_nsec == First.tv_nsec; };
        // ASSERT_LT returns from this void helper, so a clock that never moves ends the wait with
        // a failure instead of looping forever.
        while (Same(Touch()))
            ASSERT_LT(Clock.elapsed(), 5000) << "the file clock does not move";
    }

    QStringList Entries() const
    {
        // Only *.thumb files count; QDir::System also lists special files, so odd entries are not
        // missed.
        return QDir(Lib.CacheDir()).entryList({QStringLiteral("*.thumb")}, QDir::Files | QDir::System);
    }

    const QString kCategory = Guid(900);
    TTempLibrary Lib;
    TFakePrompts Fake;
    TKLOListView List;
};

TEST_F(ThumbnailCacheTest, EveryModeShowsWhatTodaysFillShows)
{
    AddMixedResources();
    // Both sizes share one cache, so an entry of one size must never serve the other.
    for (int Size : {135, 199}) {
        SCOPED_TRACE(Size);
        // Reference fill at this size; the eight covers give eight entries.
        const TShown Today = FillResources(kToday, Size);
        ASSERT_EQ(Today.Texts.size(), 8);
        ExpectSameShown(FillResources({false, true}, Size), Today); // parallel, no cache
        // First cached fill: entries are made here.
        ExpectSameShown(FillResources(kCachedParallel, Size), Today); // cold
        // The entries just written must be older on the file clock than the fill that should use
        // them.
        WaitForFileClockTick();
        ResetThumbnailCacheCounts();
        ExpectSameShown(FillResources(kCachedParallel, Size), Today); // warm
        // Four covers and the default picture, whose entry stands in for the other two.
        EXPECT_EQ(GetThumbnailCacheCounts().Hits, 5);
        EXPECT_EQ(GetThumbnailCacheCounts().Writes, 0);
        ExpectSameShown(FillResources({true, false}, Size), Today); // warm, one thread
    }
    // Two sizes times five distinct pictures: ten entries, so no entry was shared between sizes.
    EXPECT_EQ(Entries().size(), 2 * 5);

    // Picture lists at the sizes and frames the windows use, one frame each way.
    for (auto [Size, Frame] : {std::pair{96, 1}, std::pair{160, 1}, std::pair{96, 3}}) {
        SCOPED_TRACE(QStringLiteral("%1 frame %2").arg(Size).arg(Frame).toStdString());
        const TShown Today = FillPictures(kToday, Size, Frame);
        ASSERT_EQ(Today.Texts.size(), 8);
        ExpectSameShown(FillPictures(kCachedParallel, Size, Frame), Today);
        WaitForFileClockTick();
        ResetThumbnailCacheCounts();
        ExpectSameShown(FillPictures(kCachedParallel, Size, Frame), Today);
        EXPECT_EQ(GetThumbnailCacheCounts().Hits, 5);
    }
    // Missing and broken covers must not raise any prompt.
    EXPECT_TRUE(Fake.Messages.isEmpty());
}

TEST_F(ThumbnailCacheTest, AChangedCoverIsNeverShownStale)
{
    const QString Cover = QStringLiteral("cover.Bmp");
    const QString Path = GetResourceImagesDir() + Cover;
    struct
    {
        const char* Name;
        bool WaitBeforeChange; // false: changed within the same tick the entry was written
        std::function<void()> Change;
    } const Cases[] = {
        {"ReplacedByAnotherFile", true,
         [&] {
             QSaveFile File(Path); // a new file renamed over the old one
             ASSERT_TRUE(File.open(QIODevice::WriteOnly));
             ASSERT_TRUE(Gradient(QSize(40, 30), 7).save(&File, "BMP") && File.commit());
         }},
        {"RewrittenInPlaceSameSize", true, [&] { WritePicture(Cover, QSize(40, 30), 8); }},
        {"RewrittenRightAfterTheFill", false, [&] { WritePicture(Cover, QSize(40, 30), 9); }},
        {"OtherPixelSize", true, [&] { WritePicture(Cover, QSize(30, 40), 10); }},
        {"OnlyTouched", true,
         [&] {
             // Access time left as is, modification time set to 1e9 seconds after the epoch: the
             // bytes stay the same, and the cached entry must still not be used.
             const timespec Times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Path).constData(), Times, 0), 0);
         }},
    };
    // One resource, so each fill makes or reads exactly one entry.
    Lib.AddResource(Guid(1), kCategory, QStringLiteral("猫"), Cover);
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case starts from the same seed-1 picture, so its entry is written once more before
        // the change.
        WritePicture(Cover, QSize(40, 30), 1);
        WaitForFileClockTick();
        FillResources(kCachedParallel);
        // RewrittenRightAfterTheFill skips this wait, so its change may fall within the tick in
        // which the entry was written.
        if (C.WaitBeforeChange)
            WaitForFileClockTick();
        C.Change();
        // Reference taken after the change, from the fill without the cache.
        const TShown Today = FillResources(kToday);
        ResetThumbnailCacheCounts();
        ExpectSameShown(FillResources(kCachedParallel), Today);
        // The changed cover must miss and be written again exactly once.
        EXPECT_EQ(GetThumbnailCacheCounts().Hits, 0);
        EXPECT_EQ(GetThumbnailCacheCounts().Writes, 1) << "made again and kept";
    }
}

TEST_F(ThumbnailCacheTest, ADamagedEntryIsIgnoredAndMadeAgain)
{
    WritePicture(QStringLiteral("cover.Bmp"), QSize(64, 48), 1);
    WritePicture(QStringLiteral("other.Bmp"), QSize(64, 48), 2);
    Lib.AddResource(Guid(1), kCategory, QStringLiteral("猫"), QStringLiteral("cover.Bmp"));
    // Harm that rewrites the entry's bytes.
    const auto Edit = [](std::function<void(QByteArray&)> Change) {
        return [Change](const QString& Entry) {
            QFile File(Entry);
            ASSERT_TRUE(File.open(QIODevice::ReadOnly));
            QByteArray Bytes = File.readAll();
            File.close();
            Change(Bytes);
            ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(File.write(Bytes), Bytes.size());
        };
    };
    struct
    {
        const char* Name;
        std::function<void(const QString& Entry)> Harm;
    } const Cases[] = {
        {"Truncated", Edit([](QByteArray& B) { B.truncate(B.size() / 2); })},
        {"Empty", Edit([](QByteArray& B) { B.clear(); })},
        {"LongerThanItsPixels", Edit([](QByteArray& B) { B.append(16, 'x'); })},
        {"GarbageHeader", Edit([](QByteArray& B) { B.replace(0, 40, QByteArray(40, '\x5a')); })},
        {"OnePixelChanged", Edit([](QByteArray& B) { B[B.size() - 5000] ^= 0x40; })},
        {"AnotherPicturesEntry",
         [&](const QString& E) {
             // other.Bmp's entry, complete and valid in itself, copied over this one
             Lib.AddCategory(Guid(901), QStringLiteral("别的"));
             // A second resource in its own category, so a fill of that category makes exactly one
             // new entry.
             Lib.AddResource(Guid(2), Guid(901), QStringLiteral("狗"), QStringLiteral("other.Bmp"));
             // The name that appears after the fill is the other picture's entry.
             const QStringList Before = Entries();
             // Fills the fixture list with the other category; the next FillResources frees those
             // entries and reloads.
             LoadResourcesToListView(Guid(901), 199, &List);
             QString Other;
             for (const QString& Name : Entries())
                 if (!Before.contains(Name))
                     Other = Lib.CacheDir() + Name;
             ASSERT_FALSE(Other.isEmpty());
             // The harmed entry is replaced by an exact copy of the other picture's entry.
             ASSERT_TRUE(QFile::remove(E) && QFile::copy(Other, E));
         }},
        {"AFolderInItsPlace", [&](const QString& E) { ASSERT_TRUE(QFile::remove(E) && QDir().mkdir(E)); }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case starts from an empty cache, so the single entry below belongs to cover.Bmp.
        ASSERT_TRUE(QDir(Lib.CacheDir()).removeRecursively());
        // Reference taken before any entry exists.
        const TShown Today = FillResources(kToday);
        WaitForFileClockTick();
        FillResources(kCachedParallel);
        // One cover, one entry.
        ASSERT_EQ(Entries().size(), 1);
        const QString Entry = Lib.CacheDir() + Entries().first();
        C.Harm(Entry);
        ResetThumbnailCacheCounts();
        ExpectSameShown(FillResources(kCachedParallel), Today);
        EXPECT_EQ(GetThumbnailCacheCounts().Hits, 0);
        // A folder where the entry was cannot be replaced by a file, so no write is expected, and
        // the re-check below is skipped.
        const bool Replaceable = !QFileInfo(Entry).isDir();
        EXPECT_EQ(GetThumbnailCacheCounts().Writes, Replaceable ? 1 : 0);
        if (!Replaceable)
            continue;
        // Made again whole: the next fill takes it.
        WaitForFileClockTick();
        ResetThumbnailCacheCounts();
        ExpectSameShown(FillResources(kCachedParallel), Today);
        EXPECT_EQ(GetThumbnailCacheCounts().Hits, 1);
    }
}

TEST_F(ThumbnailCacheTest, ACacheFolderThatIsGoneOrCannotBeWrittenChangesNothingShown)
{
    AddMixedResources();
    // An empty file, so that a cache folder below it or at its path cannot be created.
    QFile(Lib.Dir() + QStringLiteral("a-file")).open(QIODevice::WriteOnly);
    struct
    {
        const char* Name;
        QString Folder;
        bool Kept;
    } const Cases[] = {
        {"DeletedBetweenFills", Lib.CacheDir(), true},
        {"UnderAFile", Lib.Dir() + QStringLiteral("a-file/thumbnails/"), false},
        {"AFileItself", Lib.Dir() + QStringLiteral("a-file"), false},
    };
    const TShown Today = FillResources(kToday);
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Points the cache at the case's folder; the last line puts the library's own folder back.
        SetThumbnailCacheDirOverride(C.Folder);
        // First cached fill, which fills the folder when it can be made.
        FillResources(kCachedParallel);
        if (C.Kept) {
            // Deleted between fills: the next fill must make the folder again.
            ASSERT_TRUE(QDir(C.Folder).removeRecursively());
        }
        ResetThumbnailCacheCounts();
        ExpectSameShown(FillResources(kCachedParallel), Today);
        // Five writes, one per distinct picture, when the folder can exist; none when it cannot.
        EXPECT_EQ(GetThumbnailCacheCounts().Writes, C.Kept ? 5 : 0);
        EXPECT_EQ(QFileInfo(C.Folder).isDir(), C.Kept) << "a deleted folder is made again";
    }
    SetThumbnailCacheDirOverride(Lib.CacheDir());
    EXPECT_TRUE(Fake.Messages.isEmpty());
}

} // namespace
