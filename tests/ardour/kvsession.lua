-- Shared by the session scripts: the dummy audio backend, the test signal track,
-- and parameters of a processor by their labels.
-- Lines starting with "KV-" are what the test reads back.

io.stdout:setvbuf("line")

local M = {}

function M.env(name)
	local value = os.getenv(name)
	if value == nil then
		print("KV-ERROR missing environment variable " .. name)
		os.exit(1)
	end
	return value
end

function M.fail(message)
	print("KV-ERROR " .. message)
	os.exit(1)
end

function M.use_dummy_backend()
	if not AudioEngine:set_backend("None (Dummy)", "", "") then
		M.fail("no dummy audio backend")
	end
end

-- Control index by label: set_/get_processor_param count input controls only.
function M.controls(proc)
	local plugin = proc:to_insert():plugin(0)
	local map = {}
	local n = 0
	for i = 0, plugin:parameter_count() - 1 do
		if plugin:parameter_is_control(i) and plugin:parameter_is_input(i) then
			map[plugin:parameter_label(i)] = n
			n = n + 1
		end
	end
	return map
end

function M.report(tag, proc)
	for label, index in pairs(M.controls(proc)) do
		local value = ARDOUR.LuaAPI.get_processor_param(proc, index)
		print(string.format("%s %s=%.9g", tag, label, value))
	end
end

-- "HP=1;Frequency=3000" in the units the host shows.
function M.apply(settings, proc)
	local controls = M.controls(proc)
	for label, value in string.gmatch(settings, "([^;=]+)=([^;]+)") do
		local index = controls[label]
		if index == nil then
			M.fail("the plug-in has no parameter " .. label)
		end
		if not ARDOUR.LuaAPI.set_processor_param(proc, index, tonumber(value)) then
			M.fail("cannot set " .. label)
		end
	end
end

function M.plugin_on(route, name)
	local i = 0
	while true do
		local proc = route:nth_plugin(i)
		if proc:isnil() then
			return nil
		end
		if proc:display_name() == name then
			return proc
		end
		i = i + 1
	end
end

-- Loads the saved session and answers kv Filter on its "Signal" track.
function M.load_filter()
	M.use_dummy_backend()
	if load_session(M.env("KV_SESSION_DIR"), M.env("KV_SESSION_NAME")) == nil then
		M.fail("cannot load the session")
	end
	local track = Session:route_by_name("Signal")
	if track:isnil() then
		M.fail("the track is gone")
	end
	local filter = M.plugin_on(track, "kv Filter")
	if filter == nil then
		M.fail("kv Filter is gone from the track")
	end
	return filter
end

return M
