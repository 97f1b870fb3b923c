/*
 * Holds the recording-format dialog and the two plain functions that map a TKLOAudioFormatInfo to
 * control contents and back. AudioFormatControls turns a format into list indices and buffer text,
 * and ShowFormat puts those into the controls. On OK, Controls gathers the controls for
 * AudioFormatFromControls, which may throw; only a successful conversion stores the format and
 * sets FClickOk. The entry lists must keep the order the index arithmetic assumes: n channels at
 * index n-1 and 8*(i+1) bits at index i.
 */
#include "AudioFormatSettings.h"

#include "platform/ErrorReport.h"
#include "platform/WindowLook.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

QStringList ChannelEntries()
{
    return {QStringLiteral("1 - (单声道)"), QStringLiteral("2 - (双声道，立体声)"),
            QStringLiteral("3 - (其他)"),   QStringLiteral("4 - (其他)"),
            QStringLiteral("5 - (其他)"),   QStringLiteral("6 - (其他)"),
            QStringLiteral("7 - (其他)"),   QStringLiteral("8 - (其他)")};
}

QStringList BitsEntries()
{
    return {QStringLiteral("8位"), QStringLiteral("16位"), QStringLiteral("24位"), QStringLiteral("32位")};
}

QStringList SampleRateEntries()
{
    return {QStringLiteral("8000"),  QStringLiteral("11025"), QStringLiteral("16000"),
            QStringLiteral("22050"), QStringLiteral("32000"), QStringLiteral("44100"),
            QStringLiteral("48000"), QStringLiteral("96000"), QStringLiteral("192000")};
}

namespace {

// Keeps an index only inside 0..Count-1 and gives -1 otherwise, which leaves the combo box with no
// selection; for example, 16 channels gives 15, which is outside the 8 entries, so -1.
int EntryIndex(int Index, qsizetype Count)
{
    return Index >= 0 && Index < Count ? Index : -1;
}

// A 32-bit whole number, or the conversion error for the named field.
qint32 WholeNumber(const QString& Text, const QString& Field)
{
    bool Ok = false;
    // Empty text, anything that is not a base-10 integer, and values outside the int range all
    // fail toInt and raise the error naming Field.
    const int Value = Text.toInt(&Ok, 10);
    if (!Ok)
        throw TKLOError(Field + QStringLiteral("“") + Text + QStringLiteral("”不是有效的整数"));
    return Value;
}

} // namespace

TAudioFormatControls AudioFormatControls(const TKLOAudioFormatInfo& Info)
{
    TAudioFormatControls C;
    // Channels 2 maps to index 1, the stereo entry; 0 or 9 give -1.
    C.ChannelsIndex = EntryIndex(Info.Channels - 1, ChannelEntries().size());
    // Bits 24 gives 24/8-1 = 2, the 24-bit entry; 4 bits gives 0-1 = -1.
    C.BitsIndex = EntryIndex(Info.Bits / 8 - 1, BitsEntries().size());
    // The rate must equal an entry's text exactly; 11025 finds index 1, while a rate not in the
    // list gives -1 from indexOf.
    C.SampleRateIndex = int(SampleRateEntries().indexOf(QString::number(Info.SampleRate)));
    C.BufferSizeText = QString::number(Info.BufferSize);
    return C;
}

TKLOAudioFormatInfo AudioFormatFromControls(const TAudioFormatControls& Controls)
{
    TKLOAudioFormatInfo Info;
    // Reverses the index mapping, so a list with no selection (-1) reads back as 0 channels or 0
    // bits without any error.
    Info.Channels = Controls.ChannelsIndex + 1;
    Info.Bits = (Controls.BitsIndex + 1) * 8;
    // value() returns an empty string for -1 or any other index out of range, so having no sample
    // rate selected throws the sample-rate error.
    Info.SampleRate = WholeNumber(SampleRateEntries().value(Controls.SampleRateIndex),
                                  QStringLiteral("采样比率"));
    Info.BufferSize = WholeNumber(Controls.BufferSizeText, QStringLiteral("缓存大小"));
    return Info;
}

TAudioFormatSettingsF::TAudioFormatSettingsF(QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("设置录音的音频格式"));
    ApplyDialogLook(this);

    auto* Header = new QFrame(this);
    Header->setGeometry(0, 0, 341, 40);
    Header->setAutoFillBackground(true);
    QPalette HeaderPalette = Header->palette();
    HeaderPalette.setColor(QPalette::Window, Qt::white);
    Header->setPalette(HeaderPalette);
    Image1 = new QLabel(Header);
    Image1->setGeometry(10, 8, 24, 24);
    Image1->setPixmap(QPixmap(QStringLiteral(":/icons/AudioFormat.png")));
    lblHint = new QLabel(QStringLiteral("为了取得更好的录音效果，可以更改录音的音频格式。"), Header);
    lblHint->setGeometry(42, 0, 295, 40);
    auto* Edge = new QFrame(this);
    Edge->setGeometry(0, 40, 341, 2);
    Edge->setFrameShape(QFrame::HLine);
    Edge->setFrameShadow(QFrame::Sunken);

    const struct {
        const char* Caption;
        int Y;
    } Rows[] = {{"声道类型：", 58}, {"音频位数：", 97}, {"采样比率：", 136}, {"缓存大小：", 176}};
    for (const auto& Row : Rows) {
        auto* Caption = new QLabel(QString::fromUtf8(Row.Caption), this);
        Caption->setGeometry(16, Row.Y, 62, 22);
    }
    cbChannels = new QComboBox(this);
    cbChannels->addItems(ChannelEntries());
    cbBits = new QComboBox(this);
    cbBits->addItems(BitsEntries());
    cbSampleRate = new QComboBox(this);
    cbSampleRate->addItems(SampleRateEntries());
    edtBufferSize = new QLineEdit(this);
    // Only digits can be typed, but an empty edit still gets through and makes WholeNumber throw.
    edtBufferSize->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtBufferSize));
    // Each field takes its caption's Y from Rows, so the two arrays must list the rows in the same
    // order.
    QWidget* Fields[] = {cbChannels, cbBits, cbSampleRate, edtBufferSize};
    for (int I = 0; I < 4; ++I)
        Fields[I]->setGeometry(78, Rows[I].Y, 250, 22);

    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOk->setGeometry(155, 219, 75, 25);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setGeometry(253, 219, 75, 25);
    connect(btnOk, &QPushButton::clicked, this, &TAudioFormatSettingsF::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TAudioFormatSettingsF::btnCancelClick);

    setFixedSize(341, 258);
    CentreOnScreen(this);
    // Fills the controls from the default format until SetAudioFormatInfo supplies another.
    ShowFormat();
}

void TAudioFormatSettingsF::SetAudioFormatInfo(const TKLOAudioFormatInfo& Info)
{
    FKLOAudioFormatInfo = Info;
    ShowFormat();
}

void TAudioFormatSettingsF::ShowFormat()
{
    const TAudioFormatControls C = AudioFormatControls(FKLOAudioFormatInfo);
    cbChannels->setCurrentIndex(C.ChannelsIndex);
    cbBits->setCurrentIndex(C.BitsIndex);
    cbSampleRate->setCurrentIndex(C.SampleRateIndex);
    edtBufferSize->setText(C.BufferSizeText);
}

TAudioFormatControls TAudioFormatSettingsF::Controls() const
{
    return {cbChannels->currentIndex(), cbBits->currentIndex(), cbSampleRate->currentIndex(),
            edtBufferSize->text()};
}

void TAudioFormatSettingsF::btnOkClick()
{
    try {
        FKLOAudioFormatInfo = AudioFormatFromControls(Controls());
    } catch (...) {
        HandleCurrentException(); // the conversion error; the dialog stays open
        return;
    }
    // FClickOk is set only after the conversion succeeded, so a caller that checks ClickOk never
    // reads a half-converted format.
    FClickOk = true;
    accept();
}

void TAudioFormatSettingsF::btnCancelClick()
{
    reject();
}
