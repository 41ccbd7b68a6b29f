#pragma once

#include "box.h"
#include "type_adapter.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace box {

class FileAccess;

struct OpenError
{
    enum class Kind
    {
        Io,          // the directory or a file cannot be created, read or written
        Locked,      // another process holds the box's lock file
        Undecodable, // a frame passes its checksum but cannot be decoded
        WrongType,   // a value is not an object of the box's value type
    };
    Kind kind = Kind::Io;
    QString message; // names the file and what is wrong
};

// The box files of one directory: registered adapters and the boxes opened so far.
class BoxStore
{
public:
    // `files` is the file-access seam; the real file system when null.
    explicit BoxStore(const QString& homeDirectory, std::shared_ptr<FileAccess> files = {});
    ~BoxStore();

    const QString& homeDirectory() const { return m_home; }
    const AdapterRegistry& adapters() const { return m_adapters; }
    bool registerAdapter(std::shared_ptr<const TypeAdapter> adapter);

    // Opens a box (or returns the box already open under that name). On failure returns
    // nullptr and fills *error; the box file is then left as it was. When valueType is given,
    // every stored value must be an object of that adapter.
    Box* openBox(const QString& name, OpenError* error, const TypeAdapter* valueType = nullptr);
    Box* box(const QString& name) const;

    static QString boxFileName(const QString& name); // "<name>.data"
    QString boxFilePath(const QString& name) const;
    QString lockFilePath(const QString& name) const;
    QString compactionFilePath(const QString& name) const;

private:
    QString m_home;
    std::shared_ptr<FileAccess> m_files;
    AdapterRegistry m_adapters;
    std::map<QString, std::unique_ptr<Box>> m_boxes;
    // Boxes closed and then opened again: kept so pointers to the closed ones stay valid.
    std::vector<std::unique_ptr<Box>> m_closedBoxes;
};

} // namespace box
