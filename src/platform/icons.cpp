/*
 * Makes icons from pixels in memory, and puts off making the two tool bar extension icons until
 * they are used. A proxy style laid over the application's own answers requests for those two with
 * an icon whose engine merely remembers the request. The first call that needs the real icon
 * fetches it from the underlying style, and the engine passes that call and later ones on to it.
 */
#include "icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <optional>

namespace tessellux::platform {

QIcon iconFromPixels(std::span<const IconPixels> images)
{
    QIcon icon;
    // Each image becomes one more size for QIcon to choose from. QImage wraps the array without
    // copying it, so width * height pixels must be there, with no gap between rows.
    for (const IconPixels& image : images) {
        // The pixmap's own format: it takes the pixels without converting them.
        icon.addPixmap(
            QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(image.argb), image.width,
                                      image.height, QImage::Format_ARGB32_Premultiplied)));
    }
    return icon;
}

namespace {

// Asks the style for the icon the first time anything about it is wanted.
class DeferredStandardIcon final : public QIconEngine {
public:
    DeferredStandardIcon(const QStyle* style, QStyle::StandardPixmap which,
                         const QStyleOption* option, const QWidget* widget)
        : style_(style), which_(which), widget_(widget)
    {
        // Copied, as the caller's option need not outlive the request.
        if (option) option_ = *option;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // This builds the icon too, so merely testing it for null ends the delay.
    bool isNull() override { return icon().isNull(); }
    // A copy takes along an icon already fetched; otherwise it fetches its own when needed.
    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }

private:
    const QIcon& icon()
    {
        // The style is asked once, and even an empty answer is kept. If the style has gone by
        // then, the icon stays empty.
        if (!icon_) {
            icon_ = style_ ? style_->standardIcon(which_, option_ ? &*option_ : nullptr, widget_)
                           : QIcon();
        }
        return *icon_;
    }

    // Guarded, as an icon can outlive both the style and the widget it was requested for.
    QPointer<const QStyle> style_;
    QStyle::StandardPixmap which_;
    std::optional<QStyleOption> option_;
    QPointer<const QWidget> widget_;
    std::optional<QIcon> icon_;
};

class DeferredExtensionIcons final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override
    {
        // The deferred icon must ask the base style: asked through this proxy, it would get
        // another deferred icon, and so on without end.
        if (which == SP_ToolBarHorizontalExtensionButton ||
            which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredStandardIcon(baseStyle(), which, option, widget));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

}  // namespace

// The base is a new style of the same name, since setStyle deletes the current one as it replaces
// it.
void deferExtensionButtonIcons()
{
    // Over the style Qt picks, the command line's or the environment's if given.
    QApplication::setStyle(
        new DeferredExtensionIcons(QStyleFactory::create(QApplication::style()->name())));
}

}  // namespace tessellux::platform
