#pragma once
// The identity of the thumbnail control and its dispatch contract: the one
// header that the control library and every host include, so both sides
// agree on names, identifiers and dispatch numbers. thumbnail.json repeats
// the identity, for the loader's check of the library it loads.
//
// Nothing registers the control: it has no registration entry points, no
// type library, no toolbox picture and no resources; a host finds it as a
// file in the program folder.

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace halvexthumb {

// The library and its one class.
inline constexpr const char *kLibraryName = "PelThumb";
inline constexpr const char *kLibraryHelp = "Halvex Thumbnail Control";
inline constexpr int kVersionMajor = 17;
inline constexpr int kVersionMinor = 0;
inline constexpr const char *kProgId = "PelThumb.Thumbnail";
inline constexpr const char *kClassName = "Thumbnail";
inline constexpr const char *kFileBaseName = "halvexthumb";   // libhalvexthumb.so in the program folder
inline constexpr const char *kFileName = "libhalvexthumb.so";

// Fixed identifiers, chosen once: the library, the class, the dispatch
// interface `_Thumbnail` and the event interface `__Thumbnail`.
inline constexpr const char *kLibraryId = "{e7920269-ab1d-465d-8095-76c6b56c7f9c}";
inline constexpr const char *kClassId = "{1bbc014a-3a80-4bdd-b1c4-c4653770bdbf}";
inline constexpr const char *kInterfaceId = "{9ee1efb7-5de8-48a6-a77d-1e8fce9defcc}";
inline constexpr const char *kEventInterfaceId = "{61b72f0d-050a-43c1-9b4c-0e6b7c55adcb}";

// The plug-in interface identifier a host asks its loader for.
#define HALVEXTHUMB_FACTORY_IID "PelThumb.Thumbnail/17.0"

// Dispatch identifiers of `_Thumbnail`, in the order of the interface.
namespace dispid {
inline constexpr qint32 DeleteAllThumbs = 0x60030013;
inline constexpr qint32 BackColor = 0x6803000A;
inline constexpr qint32 ForeColor = 0x68030009;
inline constexpr qint32 Enabled = 0x68030008;
inline constexpr qint32 Font = -512; // the standard font identifier
inline constexpr qint32 BackStyle = 0x68030007;
inline constexpr qint32 BorderStyle = 0x68030006;
inline constexpr qint32 Path = 0x68030005;
inline constexpr qint32 ThumbXSize = 0x68030004;
inline constexpr qint32 ThumbYSize = 0x68030003;
inline constexpr qint32 ShowThumb = 0x60030019;
inline constexpr qint32 PictureFilter = 0x68030002;
inline constexpr qint32 FitToRows = 0x6003001A;
inline constexpr qint32 FitToCols = 0x6003001B;
inline constexpr qint32 Refresh = 0x6003001C;
inline constexpr qint32 GetPicFileName = 0x6003001E;
inline constexpr qint32 SelectThumb = 0x6003001F;
inline constexpr qint32 DeleteThumb = 0x60030020;
inline constexpr qint32 DeleteCurrentThumb = 0x60030021;
inline constexpr qint32 MaxThumbIndex = 0x68030001;
inline constexpr qint32 CurrentThumbIndex = 0x68030000;
} // namespace dispid

// Dispatch identifiers of the event interface `__Thumbnail`. Only ThumbClick
// is ever raised; the others are declared for hosts that bind to them.
namespace eventid {
inline constexpr qint32 ThumbClick = 1;
inline constexpr qint32 Click = 2;
inline constexpr qint32 DblClick = 3;
inline constexpr qint32 KeyDown = 4;
inline constexpr qint32 KeyPress = 5;
inline constexpr qint32 KeyUp = 6;
inline constexpr qint32 MouseDown = 7;
inline constexpr qint32 MouseMove = 8;
inline constexpr qint32 MouseUp = 9;
} // namespace eventid

// The help strings the control's members and events carry (empty for the others).
inline const char *helpString(qint32 memberId)
{
    switch (memberId) {
    case dispid::BackColor:
        return "Returns/sets the background color used to display text and graphics in an object.";
    case dispid::ForeColor:
        return "Returns/sets the foreground color used to display text and graphics in an object.";
    case dispid::Enabled:
        return "Returns/sets a value that determines whether an object can respond to user-generated events.";
    case dispid::Font:
        return "Returns a Font object.";
    case dispid::BackStyle:
        return "Indicates whether a Label or the background of a Shape is transparent or opaque.";
    case dispid::BorderStyle:
        return "Returns/sets the border style for an object.";
    case dispid::Path:
        return "Returns/sets the current path.";
    case dispid::PictureFilter:
        return "Returns/sets a value indicating the filenames displayed in a control at run time.";
    default:
        return "";
    }
}

inline const char *eventHelpString(qint32 eventId)
{
    switch (eventId) {
    case eventid::Click:
        return "Occurs when the user presses and then releases a mouse button over an object.";
    case eventid::DblClick:
        return "Occurs when the user presses and releases a mouse button and then presses and releases it again over "
               "an object.";
    case eventid::KeyDown:
        return "Occurs when the user presses a key while an object has the focus.";
    case eventid::KeyPress:
        return "Occurs when the user presses and releases an ANSI key.";
    case eventid::KeyUp:
        return "Occurs when the user releases a key while an object has the focus.";
    case eventid::MouseDown:
        return "Occurs when the user presses the mouse button while an object has the focus.";
    case eventid::MouseMove:
        return "Occurs when the user moves the mouse.";
    case eventid::MouseUp:
        return "Occurs when the user releases the mouse button while an object has the focus.";
    default:
        return "";
    }
}

// How a member is reached through dispatch().
enum class Invoke { Get, Put, Call };

// The answer of one dispatch call: a failed call carries the error text and
// no value.
struct DispatchResult
{
    bool ok = true;
    QVariant value;
    QString error;
};

} // namespace halvexthumb
