// The root object of libhalvexthumb.so: the factory a host asks for.
#include "thumbcontrol.h"
#include "thumbnail.h"

#include <QObject>

#include <string_view>

namespace halvexthumb {

class ThumbnailPlugin : public QObject, public ThumbnailFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "PelThumb.Thumbnail/17.0" FILE "thumbnail.json")
    Q_INTERFACES(halvexthumb::ThumbnailFactory)
public:
    ThumbnailControl *createThumbnail(QWidget *parent) override { return new Thumbnail(parent); }
};

static_assert(std::string_view(HALVEXTHUMB_FACTORY_IID) == "PelThumb.Thumbnail/17.0",
              "the plug-in metadata names the factory interface of thumbidentity.h");

} // namespace halvexthumb

#include "thumbplugin.moc"
