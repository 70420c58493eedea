-- Loads the saved session, reports kv Filter's restored parameters and exports
-- two seconds of the master bus.
local kv = dofile(os.getenv("KV_SCRIPT_DIR") .. "/kvsession.lua")

local filter = kv.load_filter()
-- Which plug-in the session brought back: the format it was saved with.
print("KV-PLUGIN " .. filter:to_insert():plugin(0):unique_id())
kv.report("KV-GOT", filter)

local export = Session:simple_export()
if not export:set_preset(kv.env("KV_EXPORT_PRESET")) then
	kv.fail("unknown export preset")
end
export:set_name("kvfilter")
export:set_folder(kv.env("KV_EXPORT_DIR"))
export:set_range(0, 2 * Session:nominal_sample_rate())
print("KV-EXPORTED " .. tostring(export:run_export()))
