#pragma once
// What a host sees of the thumbnail control: the abstract control with every
// member of the dispatch interface (as a C++ member and through dispatch()),
// and the factory that the control library hands to QPluginLoader.
//
// The widget behind a control also carries these signals, which a host binds
// by name (string-based connect, since the library is loaded at run time):
//   ThumbClick(short nIndex)               the right button on a thumbnail, no load running
//   Click(), DblClick(), KeyDown(short,short), KeyPress(short), KeyUp(short,short),
//   MouseDown(short,short,float,float), MouseMove(...), MouseUp(...)   declared, never raised
//   propertyChanged(QString name)          a stored property changed
//   loadEnded(short count)                 the load that ShowThumb started has ended; the
//                                          thumbnails made (0 after a stop)
//
// ShowThumb starts a load and returns at once: -1 for an empty listing, 0
// when no load starts, else the number of files the load takes. The files
// are read on another thread, one after the other, and the control answers
// input between them; loadEnded tells the end.
//
// A property is read through the member of its own name (Path()) and
// written through put and its name (putPath()). A member that fails returns
// an empty value and leaves its error text in lastError(); a member that
// succeeds leaves lastError() empty. Through dispatch() the same failure is a
// DispatchResult with ok == false and the error text.

#include "propertybag.h"
#include "thumbidentity.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QtPlugin>

#include <functional>

class QWidget;

namespace halvexthumb {

class ThumbnailControl
{
public:
    virtual ~ThumbnailControl() = default;

    virtual QWidget *widget() = 0;
    virtual QString lastError() const = 0;

    // Late binding by dispatch identifier: Get and Put for properties, Call
    // for methods (arguments in declaration order).
    virtual DispatchResult dispatch(qint32 id, Invoke kind, const QVariantList &args = {}) = 0;

    // Methods.
    virtual void DeleteAllThumbs() = 0;
    virtual short ShowThumb() = 0;
    virtual bool FitToRows(short nRows) = 0;
    virtual bool FitToCols(short nCols) = 0;
    virtual void Refresh() = 0;
    virtual QString GetPicFileName(short nIndex) = 0;
    virtual void SelectThumb(short nIndex) = 0;
    virtual void DeleteThumb(short nIndex) = 0;
    virtual void DeleteCurrentThumb() = 0;

    // Properties.
    virtual qint32 BackColor() const = 0;
    virtual void putBackColor(qint32 value) = 0;
    virtual qint32 ForeColor() const = 0;
    virtual void putForeColor(qint32 value) = 0;
    virtual bool Enabled() const = 0;
    virtual void putEnabled(bool value) = 0;
    virtual QFont Font() const = 0;
    virtual void putFont(const QFont &value) = 0;
    virtual short BackStyle() const = 0;
    virtual void putBackStyle(short value) = 0;
    virtual short BorderStyle() const = 0;
    virtual void putBorderStyle(short value) = 0;
    virtual QString Path() const = 0;
    virtual void putPath(const QString &value) = 0;
    virtual qint32 ThumbXSize() const = 0;
    virtual void putThumbXSize(qint32 value) = 0;
    virtual qint32 ThumbYSize() const = 0;
    virtual void putThumbYSize(qint32 value) = 0;
    virtual QString PictureFilter() const = 0;
    virtual void putPictureFilter(const QString &value) = 0;
    virtual short MaxThumbIndex() const = 0;
    virtual void putMaxThumbIndex(short value) = 0;
    virtual short CurrentThumbIndex() const = 0;
    virtual void putCurrentThumbIndex(short value) = 0;

    // The stored properties: a new instance, one created from its store,
    // and the save. Each returns false (with lastError()) when a key fails.
    virtual void InitProperties() = 0;
    virtual bool ReadProperties(const PropertyBag &bag) = 0;
    virtual bool WriteProperties(PropertyBag &bag) = 0;

    // For tests and diagnostics: a child's place and size in the control's
    // twips ("picboxBG", "vsThumb", "pbThumb", "frameThumb", "picboxThumb",
    // "cmdThumb" with its index), whether captions are shown, whether a load
    // runs, and a hook called with the file number (from 1) and the full path
    // just before a load opens that file.
    virtual QRectF twipsGeometry(const QString &child, int index = 0) const = 0;
    virtual bool showsCaptions() const = 0;
    virtual bool isLoading() const = 0;
    virtual void setLoadObserver(std::function<void(int, const QString &)> observer) = 0;
};

// The root object of the control library.
class ThumbnailFactory
{
public:
    virtual ~ThumbnailFactory() = default;
    // A new control with `parent` as its container, after its creation step
    // (neither InitProperties nor ReadProperties has run yet).
    virtual ThumbnailControl *createThumbnail(QWidget *parent) = 0;
};

} // namespace halvexthumb

Q_DECLARE_INTERFACE(halvexthumb::ThumbnailFactory, HALVEXTHUMB_FACTORY_IID)
