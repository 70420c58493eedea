-- Loads a saved session and reports what a user's keys could have changed in it:
-- kv Filter's parameters, the transport options that Ardour's shortcuts toggle,
-- and the markers.
local kv = dofile(os.getenv("KV_SCRIPT_DIR") .. "/kvsession.lua")

local filter = kv.load_filter()
kv.report("KV-GOT", filter)

local config = Session:cfg()
local function flag(value) return value and 1 or 0 end
print("KV-STATE auto-return=" .. flag(config:get_auto_return()))
print("KV-STATE punch-in=" .. flag(config:get_punch_in()))
print("KV-STATE punch-out=" .. flag(config:get_punch_out()))
print("KV-STATE locations=" .. Session:locations():list():size())
