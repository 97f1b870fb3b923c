// The format dialog: how a format shows in its controls and is read back, the
// conversion error, and the dialog itself.
#include "KLOArtwork.h"
#include "platform/ErrorReport.h"
#include "support/FakePrompts.h"
#include "voice/AudioFormatSettings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <ostream>

// Lets GoogleTest print the control state as its four values when a comparison fails.
void PrintTo(const TAudioFormatControls& C, std::ostream* Out)
{
    *Out << "channels #" << C.ChannelsIndex << ", bits #" << C.BitsIndex << ", rate #" << C.SampleRateIndex
         << ", buffer \"" << C.BufferSizeText.toStdString() << '"';
}

void PrintTo(const TKLOAudioFormatInfo& F, std::ostream* Out)
{
    *Out << F.Bits << " bit, buffer " << F.BufferSize << ", " << F.Channels << " ch, " << F.SampleRate << " Hz";
}

namespace {

// Gives the message of the TKLOError that the conversion throws, or an empty text when the
// controls convert; other exceptions pass through.
QString ConversionError(const TAudioFormatControls& Controls)
{
    try {
        AudioFormatFromControls(Controls);
    } catch (const TKLOError& E) {
        return E.Message();
    }
    return QString();
}

} // namespace

TEST(AudioFormatMapping, FormatsShowAsListEntriesAndTheBufferText)
{
    // Shown control indices follow these cases: channels minus 1, bits divided by 8 (whole number)
    // minus 1, and the rate's place in the rate list, for example 32 bits to 3, 8 channels to 7,
    // 192000 Hz to 8. A value outside a list gives -1, while the buffer size is shown as its plain
    // number.
    const struct {
        TKLOAudioFormatInfo Info;
        TAudioFormatControls Shown;
    } Cases[] = {
        {{}, {1, 1, 1, QStringLiteral("1024")}}, // the defaults 16/1024/2/11025
        {{8, 256, 1, 8000}, {0, 0, 0, QStringLiteral("256")}},
        {{32, 65535, 8, 192000}, {7, 3, 8, QStringLiteral("65535")}},
        {{24, 0, 6, 44100}, {5, 2, 5, QStringLiteral("0")}},
        {{12, 512, 2, 22050}, {1, 0, 3, QStringLiteral("512")}}, // bits div 8 - 1
        {{40, 512, 9, 12345}, {-1, -1, -1, QStringLiteral("512")}}, // nothing to select
        {{4, 512, 0, 0}, {-1, -1, -1, QStringLiteral("512")}},
    };
    for (const auto& C : Cases) {
        // Several cases share the buffer text, so the bits are added to tell them apart.
        SCOPED_TRACE(C.Shown.BufferSizeText.toStdString() + " " + std::to_string(C.Info.Bits));
        EXPECT_EQ(AudioFormatControls(C.Info), C.Shown);
    }
}

TEST(AudioFormatMapping, EveryCombinationOfEntriesReadsBackAndShowsTheSame)
{
    const QStringList Rates = SampleRateEntries();
    // Each index turned into a format and back must give the same index: channels index plus 1,
    // bits (index plus 1) times 8, and the rate equal to its list text.
    for (int Channels = 0; Channels < ChannelEntries().size(); ++Channels)
        for (int Bits = 0; Bits < BitsEntries().size(); ++Bits)
            for (int Rate = 0; Rate < Rates.size(); ++Rate) {
                const TAudioFormatControls Controls{Channels, Bits, Rate, QStringLiteral("2048")};
                const TKLOAudioFormatInfo Info = AudioFormatFromControls(Controls);
                EXPECT_EQ(Info.Channels, Channels + 1);
                EXPECT_EQ(Info.Bits, (Bits + 1) * 8);
                EXPECT_EQ(QString::number(Info.SampleRate), Rates[Rate]);
                EXPECT_EQ(Info.BufferSize, 2048);
                EXPECT_EQ(AudioFormatControls(Info), Controls);
            }
}

TEST(AudioFormatMapping, TextsThatAreNoWholeNumberGiveTheConversionError)
{
    const struct {
        int RateIndex;
        QString Buffer;
        QString Error; // empty: reads fine
    } Cases[] = {
        {1, QStringLiteral(""), QStringLiteral("缓存大小“”不是有效的整数")},
        {1, QStringLiteral("2147483648"), QStringLiteral("缓存大小“2147483648”不是有效的整数")},
        {1, QStringLiteral("99999999999999999999"),
         QStringLiteral("缓存大小“99999999999999999999”不是有效的整数")},
        {-1, QStringLiteral("1024"), QStringLiteral("采样比率“”不是有效的整数")},
        {1, QStringLiteral("2147483647"), QString()},
        {1, QStringLiteral("0"), QString()},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Buffer.toStdString());
        // Channels and bits stay at index 1; only the rate index and the buffer text vary.
        EXPECT_EQ(ConversionError({1, 1, C.RateIndex, C.Buffer}), C.Error);
    }
}

namespace {

class FormatDialog : public ::testing::Test
{
protected:
    // Loads the pictures the dialog shows, such as the 24 by 24 image checked below.
    void SetUp() override { InitArtworkResources(); }
    // Collects the messages the dialog would show, so tests can check none or exactly one
    // appeared.
    TFakePrompts Fake;
};

// The combo box's entries in order, to compare with the entry lists.
QStringList Entries(const QComboBox* Box)
{
    QStringList L;
    for (int I = 0; I < Box->count(); ++I)
        L.append(Box->itemText(I));
    return L;
}

} // namespace

TEST_F(FormatDialog, LayoutTextsAndTheDefaultsOnCreation)
{
    TAudioFormatSettingsF F;
    EXPECT_EQ(F.windowTitle(), QStringLiteral("设置录音的音频格式"));
    EXPECT_EQ(F.size(), QSize(341, 258));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(F.minimumSize(), F.maximumSize());
    EXPECT_EQ(F.palette().color(QPalette::Window), QColor(197, 214, 12));
    EXPECT_EQ(F.font().pixelSize(), 12);
    EXPECT_EQ(F.lblHint->text(), QStringLiteral("为了取得更好的录音效果，可以更改录音的音频格式。"));
    EXPECT_EQ(F.Image1->size(), QSize(24, 24));
    EXPECT_EQ(F.Image1->pixmap().size(), QSize(24, 24));
    EXPECT_TRUE(F.Image1->pixmap().hasAlphaChannel());

    // Each control sits at x 78, 250 wide, with its caption label at x 16 on the same y.
    const struct {
        QWidget* Control;
        const char* Caption;
        int Y;
    } Rows[] = {{F.cbChannels, "声道类型：", 58},
                {F.cbBits, "音频位数：", 97},
                {F.cbSampleRate, "采样比率：", 136},
                {F.edtBufferSize, "缓存大小：", 176}};
    const QList<QLabel*> Labels = F.findChildren<QLabel*>();
    for (const auto& Row : Rows) {
        SCOPED_TRACE(Row.Caption);
        EXPECT_EQ(Row.Control->x(), 78);
        EXPECT_EQ(Row.Control->y(), Row.Y);
        EXPECT_EQ(Row.Control->width(), 250);
        const auto Label = std::find_if(Labels.begin(), Labels.end(), [&](QLabel* L) {
            return L->text() == QString::fromUtf8(Row.Caption);
        });
        // Stops the test here, because dereferencing the end iterator on the next line would be
        // undefined.
        ASSERT_NE(Label, Labels.end());
        EXPECT_EQ((*Label)->pos(), QPoint(16, Row.Y));
    }
    EXPECT_EQ(F.btnOk->geometry(), QRect(155, 219, 75, 25));
    EXPECT_EQ(F.btnCancel->geometry(), QRect(253, 219, 75, 25));
    EXPECT_EQ(F.btnOk->text(), QStringLiteral("确定(&O)"));
    EXPECT_EQ(F.btnCancel->text(), QStringLiteral("取消(&C)"));

    EXPECT_EQ(Entries(F.cbChannels), ChannelEntries());
    EXPECT_EQ(Entries(F.cbBits), BitsEntries());
    EXPECT_EQ(Entries(F.cbSampleRate), SampleRateEntries());
    EXPECT_EQ(F.cbChannels->currentText(), QStringLiteral("2 - (双声道，立体声)"));
    EXPECT_EQ(F.cbBits->currentText(), QStringLiteral("16位"));
    EXPECT_EQ(F.cbSampleRate->currentText(), QStringLiteral("11025"));
    EXPECT_EQ(F.edtBufferSize->text(), QStringLiteral("1024"));
    // Before OK is pressed the dialog reports no acceptance and the default format.
    EXPECT_FALSE(F.ClickOk());
    EXPECT_EQ(F.AudioFormatInfo(), TKLOAudioFormatInfo());

    // Only saves a screenshot when the folder is given in the environment.
    if (!qEnvironmentVariableIsEmpty("KLO_SCREENSHOT_DIR"))
        F.grab().save(QDir(qEnvironmentVariable("KLO_SCREENSHOT_DIR")).filePath(QStringLiteral("format-dialog.png")));
}

TEST_F(FormatDialog, BufferSizeTakesDigitsOnly)
{
    TAudioFormatSettingsF F;
    F.edtBufferSize->clear();
    // Typed key by key, so the edit's input rule applies: only the digits 2, 0, 4, 8 remain.
    QTest::keyClicks(F.edtBufferSize, QStringLiteral("2a0-4 8.x"));
    EXPECT_EQ(F.edtBufferSize->text(), QStringLiteral("2048"));
}

TEST_F(FormatDialog, OkReadsTheControlsAndCancelLeavesTheFormat)
{
    // Fields are bits, buffer size, channels and sample rate, in that order.
    const TKLOAudioFormatInfo Given{24, 512, 1, 44100};
    {
        TAudioFormatSettingsF F;
        F.SetAudioFormatInfo(Given);
        EXPECT_EQ(F.cbBits->currentText(), QStringLiteral("24位"));
        EXPECT_EQ(F.cbChannels->currentText(), QStringLiteral("1 - (单声道)"));
        EXPECT_EQ(F.cbSampleRate->currentText(), QStringLiteral("44100"));
        EXPECT_EQ(F.edtBufferSize->text(), QStringLiteral("512"));
        // Channel index 5 reads back as 6 channels, giving {24, 4096, 6, 192000} after OK.
        F.cbChannels->setCurrentIndex(5);
        F.cbSampleRate->setCurrentText(QStringLiteral("192000"));
        F.edtBufferSize->setText(QStringLiteral("4096"));
        F.btnOk->click();
        EXPECT_TRUE(F.ClickOk());
        EXPECT_EQ(F.result(), QDialog::Accepted);
        EXPECT_EQ(F.AudioFormatInfo(), (TKLOAudioFormatInfo{24, 4096, 6, 192000}));
    }
    {
        TAudioFormatSettingsF F;
        F.SetAudioFormatInfo(Given);
        // A changed control followed by cancel must not reach AudioFormatInfo.
        F.cbBits->setCurrentIndex(0);
        F.btnCancel->click();
        EXPECT_FALSE(F.ClickOk());
        EXPECT_EQ(F.result(), QDialog::Rejected);
        EXPECT_EQ(F.AudioFormatInfo(), Given);
    }
    // Neither accepting nor cancelling showed any message.
    EXPECT_TRUE(Fake.Messages.isEmpty());
}

// The conversion error goes to the general error report; the dialog stays
// open with the format unchanged, and a corrected text then goes through.
TEST_F(FormatDialog, OkWithNoValidNumberReportsTheConversionErrorAndStaysOpen)
{
    const TKLOAudioFormatInfo Given{8, 256, 2, 8000};
    TAudioFormatSettingsF F;
    F.SetAudioFormatInfo(Given);
    // Shown so that isVisible() can tell whether OK closed the dialog.
    F.show();
    // An empty text and 3000000000, which is past the largest int, both fail the conversion.
    for (const QString& Text : {QString(), QStringLiteral("3000000000")}) {
        SCOPED_TRACE(Text.toStdString());
        // Cleared on each pass, so the size check counts only this click's messages.
        Fake.Messages.clear();
        F.edtBufferSize->setText(Text);
        F.btnOk->click();
        ASSERT_EQ(Fake.Messages.size(), 1);
        EXPECT_EQ(Fake.Messages[0].Title, kApplicationTitle);
        EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Error);
        EXPECT_EQ(Fake.Messages[0].Text,
                  ErrorReportText(QStringLiteral("缓存大小“") + Text + QStringLiteral("”不是有效的整数")));
        EXPECT_TRUE(F.isVisible());
        EXPECT_FALSE(F.ClickOk());
        EXPECT_EQ(F.AudioFormatInfo(), Given);
    }
    // With a valid number OK goes through and hides the dialog; only the buffer size changes.
    F.edtBufferSize->setText(QStringLiteral("128"));
    F.btnOk->click();
    EXPECT_TRUE(F.ClickOk());
    EXPECT_FALSE(F.isVisible());
    EXPECT_EQ(F.AudioFormatInfo(), (TKLOAudioFormatInfo{8, 128, 2, 8000}));
}
