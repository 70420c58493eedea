ardour {
	["type"]    = "dsp",
	name        = "kv Stereo Sine",
	category    = "Instrument",
	license     = "GPL-3.0-or-later",
	author      = "kv Filter's tests",
	description = [[The session tests' signal: one sine on both channels, the right one at a gain of its own]]
}

-- Installed into the sandbox's per-user scripts folder, where Ardour finds Lua DSP
-- plug-ins; SinGen, which Ardour brings, plays the same on every channel.

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

function dsp_params ()
	return
	{
		{ ["type"] = "input", name = "Frequency", min = 20, max = 20000, default = 1000, unit = "Hz", logarithmic = true },
		{ ["type"] = "input", name = "Gain", min = -90, max = 0, default = -18, unit = "dB" },
		{ ["type"] = "input", name = "Right", min = -40, max = 0, default = 0, unit = "dB" },
	}
end

local rate = 48000
local phase = 0

function dsp_init (r)
	rate = r
end

function dsp_run (ins, outs, n_samples)
	local ctrl = CtrlPorts:array ()
	local step = ctrl[1] / rate
	local left_gain = ARDOUR.DSP.dB_to_coefficient (ctrl[2])
	local right_gain = ARDOUR.DSP.dB_to_coefficient (ctrl[2] + ctrl[3])
	local left, right = {}, {}
	for s = 1, n_samples do
		phase = phase + step
		if phase >= 1 then
			phase = phase - 1
		end
		local value = math.sin (phase * 2 * math.pi)
		left[s] = left_gain * value
		right[s] = right_gain * value
	end
	outs[1]:set_table (left, n_samples)
	outs[2]:set_table (right, n_samples)
end
