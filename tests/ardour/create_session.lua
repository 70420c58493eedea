-- Creates a session with a stereo track: a sine generator followed by kv Filter
-- (VST 3 or LV2) with the given settings, and saves it.
local kv = dofile(os.getenv("KV_SCRIPT_DIR") .. "/kvsession.lua")

local dir = kv.env("KV_SESSION_DIR")
local name = kv.env("KV_SESSION_NAME")
kv.use_dummy_backend()
if create_session(dir, name, 48000) == nil then
	kv.fail("cannot create session " .. dir)
end

local tracks = Session:new_audio_track(2, 2, nil, 1, "Signal",
	ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local track = tracks:front()

-- Headless Ardour imports no files: a Lua DSP generator of ours makes the signal,
-- the right channel at KV_SINE_RIGHT_DB (0 unless told) to the left one.
local sine = ARDOUR.LuaAPI.new_plugin(Session, "kv Stereo Sine", ARDOUR.PluginType.Lua, "")
if sine:isnil() or track:add_processor_by_index(sine, 0, nil, true) ~= 0 then
	kv.fail("cannot add the sine generator (kv_stereo_sine.lua not in the scripts folder?)")
end
kv.apply("Frequency=" .. kv.env("KV_SINE_HZ") .. ";Gain=" .. kv.env("KV_SINE_DB") ..
	";Right=" .. (os.getenv("KV_SINE_RIGHT_DB") or "0"), sine)

-- The plug-in in the format under test, the VST 3 one unless told: "VST3" by
-- its name, "LV2" by its URI.
local format = os.getenv("KV_PLUGIN_TYPE") or "VST3"
local plugin_id = os.getenv("KV_PLUGIN_ID") or "kv Filter"
local plugin_type = ARDOUR.PluginType[format]
if plugin_type == nil then
	kv.fail("unknown plug-in type " .. format)
end
local filter = ARDOUR.LuaAPI.new_plugin(Session, plugin_id, plugin_type, "")
if filter:isnil() then
	kv.fail("Ardour does not know kv Filter as " .. format .. " (scanner cache or LV2_PATH not read?)")
end
if track:add_processor_by_index(filter, 1, nil, true) ~= 0 then
	kv.fail("cannot add kv Filter to the track")
end
kv.apply(kv.env("KV_SETTINGS"), filter)
kv.report("KV-SET", filter)

-- A VST 3 processor learns of parameter changes in its next processing cycles,
-- and the session stores the processor's own state: let the engine run first,
-- as it always has before a user gets to save.
if not ARDOUR.LuaAPI.wait_for_process_callback(16, 5000) then
	kv.fail("the audio engine does not process")
end

if Session:save_state("", false, false, false, false, false) ~= 0 then
	kv.fail("cannot save the session")
end
print("KV-SAVED")
