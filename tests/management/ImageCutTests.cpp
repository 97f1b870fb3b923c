/*
 * Tests the picture-cropping dialog on two levels: the free functions that do its arithmetic (the
 * shrink step, where the frame falls on the picture, cropping with white fill, fitting the preview
 * and placing its panel), and the TImageCutF window driven through its toolbar buttons and sent
 * mouse events. Every source picture is a position pattern, so any crop can be compared pixel for
 * pixel with a copy of the same rectangle of the source. TCutScene builds the window with that
 * pattern. TFakePrompts records warnings and runs modal dialogs through a callback. Many expected
 * rectangles rest on the frame starting at 10,100 with size 500 x 500.
 */
#include "management/ImageCut.h"

#include "controls/DesignbleShape.h"
#include "support/FakePrompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// Every pixel tells where it was: red and green the position, blue the block of 256.
QImage Pattern(int W, int H)
{
    // Red is X & 255, green is Y & 255, and blue is (X >> 8) * 16 + (Y >> 8). For example, pixel
    // (300, 260) becomes qRgb(44, 4, 17). Colours stay distinct for sizes up to 4096 each way,
    // where blue peaks at 15 * 16 + 15 = 255.
    QImage Picture(W, H, QImage::Format_RGB32);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            Picture.setPixel(X, Y, qRgb(X & 255, Y & 255, (X >> 8) * 16 + (Y >> 8)));
    return Picture;
}

// ---------------------------------------------------------------- arithmetic

TEST(ImageCutArithmetic, ShrinkTakesNinetyPercentTruncatedEachStep)
{
    // Each step is 90 % of each side, truncated: 675 gives 607.5 and then 607, 9 gives 8.1 and
    // then 8, and 1 gives 0.9 and then 0. The window itself refuses a step that would reach zero;
    // see the tiny picture in the shrink test.
    struct TCase { QSize From, To; };
    const TCase Cases[] = {{{1000, 750}, {900, 675}}, {{900, 675}, {810, 607}}, {{4000, 3000}, {3600, 2700}},
                           {{9, 10}, {8, 9}},         {{1, 1}, {0, 0}}};
    for (const TCase& C : Cases)
        EXPECT_EQ(ShrunkSize(C.From), C.To) << C.From.width() << "x" << C.From.height();
}

TEST(ImageCutArithmetic, CutCopiesPixelForPixelAndFillsWhiteBeyondThePicture)
{
    const QImage Picture = Pattern(1000, 750);
    QImage Cut;
    // With the picture at the area's origin, the frame's rectangle on the picture is just its
    // start rectangle, 10,100 500 x 500.
    ASSERT_TRUE(CutImage(Picture, FrameRectOnPicture(kFrameStart, QPoint(0, 0)), Cut));
    EXPECT_EQ(Cut, Picture.copy(10, 100, 500, 500));

    // The picture placed elsewhere in the area: the frame's place relative to it counts.
    EXPECT_EQ(FrameRectOnPicture(QRect(10, 100, 500, 500), QPoint(30, -20)), QRect(-20, 120, 500, 500));

    struct TCase { QRect Source; QRect Inside; };
    // Each Source reaches past the 1000 x 750 picture, and Inside is the part lying on it. For
    // example, 900,700 200 x 100 keeps 100 x 50, and -5,-7 20 x 30 keeps 0,0 15 x 23.
    const TCase Partly[] = {
        {{900, 700, 200, 100}, {900, 700, 100, 50}},
        {{-5, -7, 20, 30}, {0, 0, 15, 23}},
        {{-10, 300, 1200, 10}, {0, 300, 1000, 10}},
    };
    for (const TCase& C : Partly) {
        // The x coordinate differs in every case, so it names the failing one.
        SCOPED_TRACE(C.Source.x());
        ASSERT_TRUE(CutImage(Picture, C.Source, Cut));
        ASSERT_EQ(Cut.size(), C.Source.size());
        for (int Y = 0; Y < Cut.height(); ++Y)
            for (int X = 0; X < Cut.width(); ++X) {
                const QPoint On = C.Source.topLeft() + QPoint(X, Y);
                // Pixels inside come from the same place on the picture; all others must be white.
                const QRgb Expected = C.Inside.contains(On) ? Picture.pixel(On) : qRgb(255, 255, 255);
                ASSERT_EQ(Cut.pixel(X, Y), Expected) << X << "," << Y;
            }
    }

    // Nothing of the picture under the frame, or no frame: no crop, Dest kept.
    const QImage Kept = Cut;
    // No overlap, zero width or a null picture each give false. Cut still holds the previous crop,
    // as compared below.
    EXPECT_FALSE(CutImage(Picture, QRect(1000, 0, 10, 10), Cut));
    EXPECT_FALSE(CutImage(Picture, QRect(-10, -10, 10, 10), Cut));
    EXPECT_FALSE(CutImage(Picture, QRect(5, 5, 0, 10), Cut));
    EXPECT_FALSE(CutImage(QImage(), QRect(0, 0, 10, 10), Cut));
    EXPECT_EQ(Cut, Kept);

    // Other formats are cut in the display's format, transparency on white.
    QImage Clear(4, 4, QImage::Format_ARGB32);
    Clear.fill(Qt::transparent);
    ASSERT_TRUE(CutImage(Clear, QRect(0, 0, 2, 2), Cut));
    EXPECT_EQ(Cut.format(), QImage::Format_RGB32);
    EXPECT_EQ(Cut.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(ImageCutArithmetic, PreviewFitsCentredAndThePanelKeepsToTheTopRight)
{
    // The crop is fitted inside the preview keeping its proportions, then centred. 500 x 500
    // scales to 222 x 222 with x = (246 - 222) / 2 = 12. 1000 x 100 becomes 246 x 24 with y = (222
    // - 24) / 2 = 99. 10 x 20 becomes 111 x 222 with x = 67.5, truncated to 67.
    EXPECT_EQ(PreviewPictureRect(QSize(500, 500), QSize(246, 222)), QRect(12, 0, 222, 222));
    EXPECT_EQ(PreviewPictureRect(QSize(1000, 100), QSize(246, 222)), QRect(0, 99, 246, 24));
    EXPECT_EQ(PreviewPictureRect(QSize(10, 20), QSize(246, 222)), QRect(67, 0, 111, 222));
    EXPECT_EQ(PreviewPictureRect(QSize(), QSize(246, 222)), QRect());
    // The panel's x is the width less the 250-wide panel and a 50 margin: 1280 - 250 - 50 = 980.
    // Its y is fixed at 40.
    EXPECT_EQ(PreviewPanelPos(QSize(1280, 1024)), QPoint(980, 40));
}

// ---------------------------------------------------------------- window

struct TCutScene
{
    // Declared first, so it is constructed before the window and destroyed after it.
    TFakePrompts Prompts;
    std::unique_ptr<TImageCutF> Form = std::make_unique<TImageCutF>();
    QImage Source;

    // The default 1000 x 750 is what the expected frame rectangles in the window tests assume.
    explicit TCutScene(QSize Size = QSize(1000, 750)) : Source(Pattern(Size.width(), Size.height()))
    {
        Form->SetSourceImage(Source);
    }
    void Show()
    {
        Form->show();
        // Lets show, layout and geometry settle before anything is measured.
        QApplication::processEvents();
    }
    QImage Cut() const
    {
        QImage Cut;
        // Cut stays a null image when the window has no crop to give.
        Form->GetCutedImage(Cut);
        return Cut;
    }
    // The part of the working picture the frame covers on screen.
    QRect UnderFrame() const
    {
        // Both corners are mapped into the form's coordinates, so any scroll offset cancels in the
        // difference.
        const QPoint Frame = Form->objDesignbleShape->mapTo(Form.get(), QPoint(0, 0));
        const QPoint Picture = Form->Image1->mapTo(Form.get(), QPoint(0, 0));
        return QRect(Frame - Picture, Form->objDesignbleShape->size());
    }
    // Drags the frame by Delta from a point of its inside, as the mouse would.
    void DragFrame(QPoint Delta)
    {
        TDesignbleShape* Frame = Form->objDesignbleShape;
        // 200,200 lies inside the 500 x 500 frame. The moves go halfway and then all the way with
        // the button held, as a real drag would.
        const QPoint Start = Frame->mapToGlobal(QPoint(200, 200));
        const auto Send = [&](QEvent::Type Type, QPoint Global, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
            QMouseEvent E(Type, QPointF(Frame->mapFromGlobal(Global)), QPointF(Global), Button, Buttons,
                          Qt::NoModifier);
            QApplication::sendEvent(Frame, &E);
        };
        Send(QEvent::MouseButtonPress, Start, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, Start + Delta / 2, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseMove, Start + Delta, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, Start + Delta, Qt::LeftButton, Qt::NoButton);
    }
};

TEST(ImageCutF, OpensWithItsLayoutAndTheFrameInPlace)
{
    TCutScene S;
    TImageCutF& F = *S.Form;
    EXPECT_EQ(F.windowTitle(), QStringLiteral("图片裁剪"));
    EXPECT_TRUE(F.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(F.palette().color(QPalette::Window), QColor(197, 214, 12));
    EXPECT_EQ(F.layout()->contentsMargins(), QMargins(8, 8, 8, 8));
    EXPECT_FALSE(F.ToSaveImage());

    QStringList Bar;
    for (QAction* A : F.ToolBar1->actions()) {
        if (A->isSeparator()) {
            Bar << QStringLiteral("|");
            continue;
        }
        auto* Button = qobject_cast<QToolButton*>(F.ToolBar1->widgetForAction(A));
        ASSERT_NE(Button, nullptr);
        EXPECT_EQ(Button->width(), 74);
        EXPECT_EQ(Button->iconSize(), QSize(24, 24));
        EXPECT_EQ(Button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        Bar << Button->text();
    }
    // The & marks each button's mnemonic letter; separators show as "|".
    EXPECT_EQ(Bar.join(QLatin1Char(' ')), QStringLiteral("缩小(&Z) 恢复(&R) | 截取(&J) | 保存(&S) 取消(&C)"));
    EXPECT_EQ(F.ToolBar1->height(), 30);

    TDesignbleShape* Frame = F.objDesignbleShape;
    EXPECT_EQ(Frame->parentWidget(), F.ScrollContent);
    EXPECT_EQ(Frame->geometry(), QRect(10, 100, 500, 500));
    EXPECT_EQ(Frame->Pen().color(), QColor(255, 0, 0));
    EXPECT_EQ(Frame->Pen().width(), 2);
    EXPECT_EQ(Frame->Brush().style(), Qt::NoBrush);
    EXPECT_EQ(Frame->Shape(), TShapeType::stRectangle);
    EXPECT_EQ(Frame->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(F.Image1->pos(), QPoint(0, 0));
    EXPECT_EQ(F.Image1->size(), QSize(1000, 750));
    EXPECT_EQ(F.ScrollContent->size(), QSize(1000, 750));

    EXPECT_EQ(F.pnlPreview->size(), QSize(250, 249));
    EXPECT_EQ(F.pnlPreview->lineWidth(), 2);
    EXPECT_EQ(F.pnlPreview->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(F.ImagePreview->geometry(), QRect(2, 25, 246, 222));
    const auto* Title = F.pnlPreview->findChild<QLabel*>();
    ASSERT_NE(Title, nullptr);
    EXPECT_EQ(Title->text(), QStringLiteral("预览"));
    EXPECT_TRUE(Title->font().bold());
    EXPECT_TRUE(F.tbSave->isEnabled()); // even before any crop
}

TEST(ImageCutF, CropsWhatLiesUnderTheFrameAlsoAfterScrollingAndDragging)
{
    TCutScene S;
    S.Show();
    S.Form->tbCut->click();
    EXPECT_EQ(S.Cut(), S.Source.copy(10, 100, 500, 500));
    EXPECT_TRUE(S.Form->tbSave->isEnabled());

    QScrollArea* Area = S.Form->ScrollBox1;
    ASSERT_GT(Area->horizontalScrollBar()->maximum(), 0);
    ASSERT_GT(Area->verticalScrollBar()->maximum(), 0);
    // The frame lives in ScrollContent beside the picture, so scrolling moves both together and
    // the crop must not change.
    Area->horizontalScrollBar()->setValue(150);
    Area->verticalScrollBar()->setValue(120);
    QApplication::processEvents();
    S.Form->tbCut->click();
    EXPECT_EQ(S.UnderFrame(), QRect(10, 100, 500, 500));
    EXPECT_EQ(S.Cut(), S.Source.copy(10, 100, 500, 500));

    S.DragFrame(QPoint(37, 23));
    // 10 + 37 = 47 and 100 + 23 = 123.
    EXPECT_EQ(S.Form->objDesignbleShape->geometry(), QRect(47, 123, 500, 500));
    EXPECT_EQ(S.UnderFrame(), QRect(47, 123, 500, 500));
    // A double-click on the frame crops just as the button does.
    QTest::mouseDClick(S.Form->objDesignbleShape, Qt::LeftButton, {}, QPoint(250, 250));
    EXPECT_EQ(S.Cut(), S.Source.copy(47, 123, 500, 500));
    EXPECT_TRUE(S.Prompts.Messages.isEmpty());

    // Reaching past the picture makes the area scroll further.
    S.DragFrame(QPoint(900, 0));
    // The frame's right edge is now at 47 + 900 + 500, and the content grows to hold it.
    EXPECT_EQ(S.Form->ScrollContent->width(), 947 + 500);
}

TEST(ImageCutF, ShrinkStepsTheWorkingPictureAndRestoreBringsItBack)
{
    TCutScene S;
    S.Form->tbShrink->click();
    const QImage Once = S.Form->Image1->Picture();
    // 1000 x 750 becomes 900 x 675. The frame keeps its place, and the next crop is taken from the
    // shrunk picture.
    EXPECT_EQ(Once.size(), QSize(900, 675));
    EXPECT_EQ(S.Form->objDesignbleShape->geometry(), QRect(10, 100, 500, 500));
    S.Form->tbCut->click();
    EXPECT_EQ(S.Cut(), Once.copy(10, 100, 500, 500));

    S.Form->tbShrink->click();
    EXPECT_EQ(S.Form->Image1->size(), QSize(810, 607));
    // The scroll content follows the picture's size at every step.
    EXPECT_EQ(S.Form->ScrollContent->size(), QSize(810, 607));

    S.Form->tbRestore->click();
    // Restore brings back the source exactly, not a scaled-up copy.
    EXPECT_EQ(S.Form->Image1->Picture(), S.Source);
    S.Form->tbCut->click();
    EXPECT_EQ(S.Cut(), S.Source.copy(10, 100, 500, 500));
    // A picture never shrinks to nothing.
    TCutScene Tiny(QSize(3, 2));
    Tiny.Form->tbShrink->click();
    // 3 x 2 becomes 2 x 1 (2.7 and 1.8, truncated). The next step would give a height of 0, so the
    // picture stays 2 x 1.
    EXPECT_EQ(Tiny.Form->Image1->Picture().size(), QSize(2, 1));
    Tiny.Form->tbShrink->click();
    Tiny.Form->tbShrink->click();
    EXPECT_EQ(Tiny.Form->Image1->Picture().size(), QSize(2, 1));
}

TEST(ImageCutF, AFrameOffThePictureFailsAndTheSaveButtonFollowsThePreview)
{
    // The 300 x 200 picture is smaller than the frame, so moving the frame to 400,300 puts it
    // entirely off the picture.
    TCutScene S(QSize(300, 200));
    S.Form->objDesignbleShape->move(400, 300);
    S.Form->tbCut->click();
    ASSERT_EQ(S.Prompts.Messages.size(), 1);
    EXPECT_EQ(S.Prompts.Messages[0].Title, QStringLiteral("提示"));
    EXPECT_EQ(S.Prompts.Messages[0].Text, QStringLiteral("截图失败，请重试！"));
    EXPECT_EQ(S.Prompts.Messages[0].Icon, TMsgIcon::Warning);
    EXPECT_TRUE(S.Cut().isNull());
    EXPECT_FALSE(S.Form->tbSave->isEnabled());

    // Partly on the picture: only what lies on it, white elsewhere.
    S.Form->objDesignbleShape->move(10, 100);
    S.Form->tbCut->click();
    const QImage Cut = S.Cut();
    ASSERT_EQ(Cut.size(), QSize(500, 500));
    // The frame spans 10..510 by 100..600, so only 290 x 100 lies on the picture. Column 290 is x
    // = 300 and row 100 is y = 200, both just past the picture's edges.
    EXPECT_EQ(Cut.copy(0, 0, 290, 100), S.Source.copy(10, 100, 290, 100));
    EXPECT_EQ(Cut.pixel(290, 0), qRgb(255, 255, 255));
    EXPECT_EQ(Cut.pixel(0, 100), qRgb(255, 255, 255));
    EXPECT_TRUE(S.Form->tbSave->isEnabled());

    // A failure keeps the last crop, and saving stays possible.
    S.Form->objDesignbleShape->move(400, 300);
    S.Form->tbCut->click();
    EXPECT_EQ(S.Prompts.Messages.size(), 2);
    EXPECT_EQ(S.Cut(), Cut);
    EXPECT_TRUE(S.Form->tbSave->isEnabled());
}

TEST(ImageCutF, CallerReadsTheCropAfterSavingButNotAfterCancelling)
{
    TCutScene S;
    // OnDialog stands in for the modal loop: it works the open dialog and returns its result, as
    // ExecDialog would.
    S.Prompts.OnDialog = [](QDialog& Dialog) {
        auto& Form = static_cast<TImageCutF&>(Dialog);
        // The frame is resized before the double-click, so the crop is 120 x 80 from 20,30.
        Form.objDesignbleShape->setGeometry(20, 30, 120, 80);
        QTest::mouseDClick(Form.objDesignbleShape, Qt::LeftButton, {}, QPoint(60, 40));
        QTest::mouseClick(Form.tbSave, Qt::LeftButton);
        return Dialog.result();
    };
    EXPECT_EQ(Prompts().ExecDialog(*S.Form), int(QDialog::Accepted));
    EXPECT_TRUE(S.Form->ToSaveImage());
    EXPECT_EQ(S.Cut(), S.Source.copy(20, 30, 120, 80));

    TCutScene Other;
    Other.Prompts.OnDialog = [](QDialog& Dialog) {
        QTest::mouseClick(static_cast<TImageCutF&>(Dialog).tbCancel, Qt::LeftButton);
        return Dialog.result();
    };
    EXPECT_EQ(Prompts().ExecDialog(*Other.Form), int(QDialog::Rejected));
    EXPECT_FALSE(Other.Form->ToSaveImage());
    EXPECT_TRUE(Other.Cut().isNull()); // saving without a crop hands out nothing
}

TEST(ImageCutF, PreviewPanelIsPlacedAtEveryResizeAndDraggedByItsTitle)
{
    TCutScene S;
    // Leaving the maximised state gives a known width, so the panel's place can be computed.
    S.Form->setWindowState(Qt::WindowNoState);
    S.Form->resize(900, 700);
    S.Show();
    TFloatingPanel* Panel = S.Form->pnlPreview;
    // 900 - 250 - 50 = 600.
    EXPECT_EQ(Panel->pos(), QPoint(900 - 250 - 50, 40));

    const auto Drag = [&](QWidget* On, QPoint At, QPoint Delta) {
        const QPoint Global = On->mapToGlobal(At);
        QMouseEvent Press(QEvent::MouseButtonPress, QPointF(At), QPointF(Global), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(On, &Press);
        QMouseEvent Move(QEvent::MouseMove, QPointF(At + Delta), QPointF(Global + Delta), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(On, &Move);
        QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(At + Delta), QPointF(Global + Delta), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(On, &Release);
    };
    // y = 10 is above ImagePreview, which starts at y = 25, so the press lands on the title strip:
    // 600 - 300 = 300 and 40 + 200 = 240.
    Drag(Panel, QPoint(120, 10), QPoint(-300, 200)); // title strip
    EXPECT_EQ(Panel->pos(), QPoint(300, 240));
    Drag(S.Form->ImagePreview, QPoint(100, 100), QPoint(-50, -50)); // the picture does not drag
    EXPECT_EQ(Panel->pos(), QPoint(300, 240));

    S.Form->resize(1000, 700);
    QApplication::processEvents();
    // A resize puts the panel back at the top right, discarding the place it was dragged to.
    EXPECT_EQ(Panel->pos(), QPoint(1000 - 250 - 50, 40));
}

TEST(ImageCutF, PreviewShowsTheCropScaledAndCentred)
{
    TCutScene S(QSize(1000, 750));
    QImage Red(1000, 750, QImage::Format_RGB32);
    Red.fill(QColor(200, 0, 0));
    // A second SetSourceImage replaces the pattern with plain red, so the preview can be checked
    // by colour alone.
    S.Form->SetSourceImage(Red);
    S.Form->objDesignbleShape->setGeometry(0, 0, 400, 200);
    S.Form->tbCut->click();
    S.Show();
    const QImage Shown = S.Form->ImagePreview->grab().toImage();
    // 400 x 200 into 246 x 222: 246 x 123 from y = 49.
    EXPECT_EQ(Shown.pixelColor(123, 111), QColor(200, 0, 0));
    EXPECT_EQ(Shown.pixelColor(2, 52), QColor(200, 0, 0));
    EXPECT_NE(Shown.pixelColor(123, 45), QColor(200, 0, 0));
    EXPECT_NE(Shown.pixelColor(123, 175), QColor(200, 0, 0));
}

} // namespace
