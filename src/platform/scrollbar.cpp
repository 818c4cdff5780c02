#include "scrollbar.h"

namespace tessellux::platform {

ScrollBar::ScrollBar(QWidget* parent, const char* name, Qt::Orientation orientation,
                     QRect geometry, const Settings& settings)
    : QScrollBar(orientation, parent)
{
    setObjectName(name);
    setGeometry(geometry);
    setRange(settings.minimum, settings.maximum);
    setSingleStep(settings.lineStep);
    setPageStep(settings.pageStep);
    setTracking(settings.reports == Reports::Continuously);
    setValue(settings.minimum);
    setFocusPolicy(Qt::StrongFocus);
    // QAbstractSlider already clamps and emits only on a real change, synchronously.
    connect(this, &QAbstractSlider::valueChanged, this, &ScrollBar::valueDidChange);
}

void ScrollBar::valueDidChange()
{
    if (inHandler_ || !handler_) return;
    inHandler_ = true;
    handler_();
    inHandler_ = false;
}

}  // namespace tessellux::platform
