// The schema and demo scripts, compiled in from db/schema.sql and db/demo.sql.
#pragma once

namespace rovenna {
extern const char* const kSchemaSql;
extern const char* const kDemoSql;
}  // namespace rovenna
