// Every public header of the style model.
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/EnumXMLEncoding.h>
#include <lumstylemodel/Export.h>
#include <lumstylemodel/PaletteDeclarations.h>
#include <lumstylemodel/SelectorEnums.h>
#include <lumstylemodel/StyleContext.h>
#include <lumstylemodel/StyleEnumerations.h>
#include <lumstylemodel/StylesEnumEncoding.h>
#include <lumstylemodel/TypeAndCollationTree.h>
#include <lumstylemodel/foundation/Color.h>
#include <lumstylemodel/foundation/CoreData.h>
#include <lumstylemodel/foundation/DataValue.h>
#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/FieldName.h>
#include <lumstylemodel/foundation/FormattedText.h>
#include <lumstylemodel/foundation/Hash.h>
#include <lumstylemodel/foundation/InitOnce.h>
#include <lumstylemodel/foundation/Log.h>
#include <lumstylemodel/foundation/Memory.h>
#include <lumstylemodel/foundation/Preferences.h>
#include <lumstylemodel/foundation/RefCnt.h>
#include <lumstylemodel/foundation/TString.h>
