#pragma once
// The data module: scene, template and resource files, the component registry, importers of
// procedural content, the state dump and queries by name.
#include "platform/data/AssetCatalog.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Importer.h"
#include "platform/data/SceneFile.h"
#include "platform/data/StateDump.h"
#include "platform/data/StateQuery.h"
