#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Fields.h"

namespace game {

/// Lets the asset cache load designer records of type T (anything with Reflect) from
/// "<name>.json": one JSON object whose keys are the record's fields. Unknown keys, values of the
/// wrong type and missing assets are errors naming the file and the JSON path, like any asset.
/// `typeName` names the record type in those errors. Records are shared and read only.
template <engine::Reflectable T>
void RegisterRecordLoader(engine::Assets& assets, const char* typeName) {
  assets.RegisterLoader<T>({".json"},
                           [typeName](engine::Assets& cache, const std::string&,
                                      const std::filesystem::path& file) -> engine::Result<std::shared_ptr<T>> {
                             auto json = engine::Assets::ParseJsonFile(file);
                             if (!json) return engine::Error{json.error()};
                             auto record = std::make_shared<T>();
                             engine::Fields fields;
                             record->Reflect(fields);
                             engine::ReadContext context(file.string(), &cache);
                             engine::ReadFields(fields, json.value(), context, typeName);
                             // Records live outside every object tree, so there is nothing a "$ref" could name.
                             if (!context.fixups.empty()) context.Fail("a record cannot hold a \"$ref\"");
                             if (!context.ok()) return engine::Error{context.ErrorText()};
                             return record;
                           });
}

}  // namespace game
