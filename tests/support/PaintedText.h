#pragma once

// What a widget really paints as text: the widget is rendered onto a device
// that records every text item with the part of it left visible by the
// clipping in force (the widget's own rectangle, the painter's clip). A text
// cut by a narrow cell or label shows here as not whole, whatever its model
// value says.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QWidget>
#include <climits>
#include <vector>

namespace orbex::test {

struct PaintedText {
    QString text;
    QRectF rect;       // where the text's glyphs lie, in the widget's coordinates
    QRectF visible;    // the part of rect the clipping lets through
    QColor colour;     // the pen it was painted with
    bool whole() const { return visible.width() + 0.5 >= rect.width(); }
};

namespace detail {

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawPath(const QPainterPath &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        QPainter *painter = this->painter();
        const QTransform toDevice = painter->deviceTransform();
        const QRectF logical(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        const QRectF rect = toDevice.mapRect(logical);
        QRectF visible = rect.intersected(QRectF(0, 0, size.width(), size.height()));
        if (!systemClip().isEmpty())
            visible = visible.intersected(systemClip().boundingRect());
        if (painter->hasClipping())
            visible = visible.intersected(toDevice.mapRect(painter->clipBoundingRect()));
        texts.push_back({item.text(), rect, visible, m_pen.color()});
    }

    QSize size;
    std::vector<PaintedText> texts;

private:
    QPen m_pen;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(const QWidget *like) : m_like(like) { m_engine.size = like->size(); }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    std::vector<PaintedText> texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_engine.size.width();
        case PdmHeight: return m_engine.size.height();
        case PdmWidthMM: return m_like->widthMM();
        case PdmHeightMM: return m_like->heightMM();
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDpiX: return m_like->logicalDpiX();
        case PdmDpiY: return m_like->logicalDpiY();
        case PdmPhysicalDpiX: return m_like->physicalDpiX();
        case PdmPhysicalDpiY: return m_like->physicalDpiY();
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    const QWidget *m_like;
    mutable RecordingEngine m_engine;
};

} // namespace detail

// The texts `widget` paints (its children included), in painting order.
inline std::vector<PaintedText> paintedTexts(QWidget *widget)
{
    detail::RecordingDevice device(widget);
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    return device.texts();
}

} // namespace orbex::test
