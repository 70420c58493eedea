-- Loads the saved session, reports kv Filter's restored parameters and exports
-- two seconds of the master bus.
local kv = dofile(os.getenv("KV_SCRIPT_DIR") .. "/kvsession.lua")

kv.use_dummy_backend()
if load_session(kv.env("KV_SESSION_DIR"), kv.env("KV_SESSION_NAME")) == nil then
	kv.fail("cannot load the session")
end
local track = Session:route_by_name("Signal")
if track:isnil() then
	kv.fail("the track is gone")
end
local filter = kv.plugin_on(track, "kv Filter")
if filter == nil then
	kv.fail("kv Filter is gone from the track")
end
kv.report("KV-GOT", filter)

local export = Session:simple_export()
if not export:set_preset(kv.env("KV_EXPORT_PRESET")) then
	kv.fail("unknown export preset")
end
export:set_name("kvfilter")
export:set_folder(kv.env("KV_EXPORT_DIR"))
export:set_range(0, 2 * Session:nominal_sample_rate())
print("KV-EXPORTED " .. tostring(export:run_export()))
